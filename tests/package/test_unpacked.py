"""The program as the Debian package installs it, run from a scratch folder:
its window opens with its class, and the page learns what it was installed
from, which a program run from its build tree does not claim."""

import os

from harness import ShellTestCase, x11

PAGE = """<!doctype html><title>bundle type</title><script src="/harness.js"></script>
<script>
  addEventListener("load", function () {
    __PAVO__.app.getBundleType().then(function (type) { report("bundle", { type: type }); },
                                      function (error) { report("bundle", { error: String(error) }); });
  });
</script>"""


class UnpackedProgram(ShellTestCase):
    def test_the_window_opens_and_the_page_hears_how_the_program_was_installed(self):
        self.server.add_page("/", PAGE)
        for binary, expected in ((os.environ["PAVO_PACKAGED_DESKTOP"], "deb"), (os.environ["PAVO_DESKTOP"], None)):
            with self.subTest(binary=binary):
                before = self.server.report_count()
                shell, window = self.launch(binary)
                # Gone before the next one starts, which would hand over to it.
                try:
                    self.assertEqual(x11.wm_class(self.env, window), ("ai.pavo.desktop", "ai.pavo.desktop"))
                    report = self.server.wait_for_report(kind="bundle", after=before, what="the bundle type")
                    self.assertEqual(report.get("type", "absent"), expected, report)
                finally:
                    shell.stop()
