"""A page built on the @pavo/desktop package, as the web team writes one, in
the real window: it detects the desktop (and a frame of it does not), calls
the shell, gets a refusal as a PavoError with its code, and hears a window
event with the payload its type promises."""

import os
import unittest

from harness import ShellTestCase, x11

PAGE = """<!doctype html><title>sdk</title><script src="/harness.js"></script>
<script type="module">
  import { isDesktop, app, window as pavoWindow, listen, PavoError, capabilities } from "/sdk/index.js";
  const facts = { desktop: isDesktop(), tray: capabilities().tray, name: await app.getName() };
  try {
    await pavoWindow.getCurrentWindow().setTitle("Draft");
    facts.refusal = "resolved";
  } catch (error) {
    facts.refusal = { isPavoError: error instanceof PavoError, code: error.code, command: error.command,
      message: error.message };
  }
  // The event comes ahead of layout: the page asks innerSize() once its
  // viewport has the announced size, or a hundred frames on.
  const laidOut = (size) => new Promise((resolve) => {
    let frames = 0;
    const check = () => {
      const ratio = window.devicePixelRatio;
      const same = Math.round(innerWidth * ratio) === size.width && Math.round(innerHeight * ratio) === size.height;
      if (same || ++frames >= 100) resolve(); else requestAnimationFrame(check);
    };
    check();
  });
  await listen("pavo://resize", async (e) => {
    await laidOut(e.payload);
    const size = await pavoWindow.getCurrentWindow().innerSize();
    report("resize", { payload: e.payload, query: { width: size.width, height: size.height } });
  });
  report("facts", facts);
</script>
<iframe src="/frame.html"></iframe>"""

# The same import in a frame of the application's page: no desktop there.
FRAME = """<!doctype html><script src="/harness.js"></script>
<script type="module">
  import { isDesktop, app } from "/sdk/index.js";
  let code = null;
  try { await app.getName(); } catch (error) { code = error.code; }
  report("frame", { desktop: isDesktop(), code });
</script>"""


class SdkPackage(ShellTestCase):
    window_manager = True

    def setUp(self):
        super().setUp()
        package = os.environ.get("PAVO_SDK_PACKAGE")
        if not package:
            raise AssertionError("PAVO_SDK_PACKAGE is not set: run this test through CTest, which builds the package")
        dist = os.path.join(package, "dist")
        for name in os.listdir(dist):
            if name.endswith(".js"):
                with open(os.path.join(dist, name), "rb") as file:
                    self.server.add_page("/sdk/" + name, file.read(), content_type="text/javascript")

    def test_a_page_built_on_the_package_detects_calls_and_listens(self):
        self.server.add_page("/", PAGE)
        self.server.add_page("/frame.html", FRAME)
        _, window = self.launch()
        facts = self.server.wait_for_report(kind="facts", what="the page's facts")
        self.assertEqual(facts["desktop"], True)
        self.assertEqual(facts["tray"], False)
        self.assertEqual(facts["name"], "Pavo")
        self.assertEqual(facts["refusal"], {
            "isPavoError": True, "code": "NOT_ALLOWED", "command": "plugin:window|set_title",
            "message": "Command plugin:window|set_title not allowed by ACL"})
        frame = self.server.wait_for_report(kind="frame", what="the frame's answer")
        self.assertEqual((frame["desktop"], frame["code"]), (False, "NOT_DESKTOP"))

        x11.activate(self.env, window)
        before = self.server.report_count()
        x11.resize(self.env, window, 900, 640)
        resized = self.server.wait_for_report(
            lambda r: r["payload"]["width"] == 900 and r["query"] == r["payload"],
            kind="resize", after=before, what="a resize to 900 wide that innerSize() agrees with")
        self.assertLess(resized["payload"]["height"], 640)


if __name__ == "__main__":
    unittest.main()
