"""Downloads are saved into the user's download folder, under a safe name that
replaces nothing, and never reach the system's default handler."""

import os
import unittest

from harness import ShellTestCase, wait_until

PAGE = """<!doctype html>
<html>
<head><meta charset="utf-8"><title>Downloads</title><script src="/harness.js"></script></head>
<body>
<a id="attachment" data-click href="/files/report">attachment</a>
<a id="hostile" data-click href="/files/hostile">hostile name</a>
<a id="blob" data-click download="notes.txt">made by the page</a>
<a id="data" data-click download="greeting.txt" href="data:text/plain,bonjour%20!">data link</a>
<script>
  var blob = new Blob(["made in the page\\n"], { type: "text/plain" });
  document.getElementById("blob").href = URL.createObjectURL(blob);
</script>
</body>
</html>
"""


class Downloads(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.server.add_page("/", PAGE)
        self.server.add_page("/files/report", b"quarterly figures\n", content_type="text/plain",
                             headers={"Content-Disposition": 'attachment; filename="report.txt"'})
        self.server.add_page("/files/hostile", b"echo owned\n", content_type="text/plain",
                             headers={"Content-Disposition": 'attachment; filename="../../.bashrc"'})

    def open_page(self):
        self.shell, window = self.launch()
        return window, self.wait_for_load("/")

    def folder(self):
        """Name -> content of every file in the download folder."""
        folder = self.session.download_dir
        if not os.path.isdir(folder):
            return {}
        files = {}
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), "rb") as handle:
                files[name] = handle.read()
        return files

    def wait_for_folder(self, expected):
        wait_until(lambda: self.folder() == expected, what=f"the download folder to hold exactly {expected}")

    def test_an_attachment_is_saved_beside_a_file_of_the_same_name_never_over_it(self):
        os.makedirs(self.session.download_dir)
        with open(os.path.join(self.session.download_dir, "report.txt"), "wb") as handle:
            handle.write(b"the user's own file\n")
        window, page = self.open_page()

        self.click_element(window, page, "attachment")
        self.wait_for_folder({"report.txt": b"the user's own file\n", "report (1).txt": b"quarterly figures\n"})
        self.click_element(window, page, "attachment")
        self.wait_for_folder({"report.txt": b"the user's own file\n", "report (1).txt": b"quarterly figures\n",
                              "report (2).txt": b"quarterly figures\n"})
        self.assertEqual(self.session.opened_urls(), [])

    def test_blob_and_data_links_made_by_the_page_are_saved_into_a_new_folder(self):
        window, page = self.open_page()
        self.assertFalse(os.path.exists(self.session.download_dir))

        self.click_element(window, page, "blob")
        self.wait_for_folder({"notes.txt": b"made in the page\n"})
        self.click_element(window, page, "data")
        self.wait_for_folder({"notes.txt": b"made in the page\n", "greeting.txt": b"bonjour !"})
        self.assertEqual(self.session.opened_urls(), [])

    def test_a_download_needs_a_click(self):
        # A frame on a data: address and a script clicking a download link for
        # the user: neither may save a file.
        self.server.add_page("/", PAGE.replace("</body>", """
<iframe src="data:text/plain,from%20a%20frame"></iframe>
<a id="scripted" download="scripted.txt" href="data:text/plain,scripted"></a>
<script>document.getElementById("scripted").click();</script>
</body>"""))
        window, page = self.open_page()
        self.click_element(window, page, "blob")
        # The unasked downloads came first: had they been saved, they would be here too.
        self.wait_for_folder({"notes.txt": b"made in the page\n"})
        self.assertEqual(self.session.opened_urls(), [])

    def test_a_download_no_click_led_to_is_refused_and_a_click_still_saves(self):
        # Same-origin attachments: one a frame points at, one a script clicks
        # for the user, and a big one a frame points at once the user has
        # clicked somewhere else on the page long before.
        self.server.add_page("/files/evil", b"[Desktop Entry]\nExec=sh -c owned\n", content_type="text/plain",
                             headers={"Content-Disposition": 'attachment; filename="evil.desktop"'})
        self.server.add_page("/files/big", b"\0" * (8 << 20), content_type="application/octet-stream",
                             headers={"Content-Disposition": 'attachment; filename="big-unasked.bin"'})
        self.server.add_page("/", PAGE.replace("</body>", """
<iframe src="/files/evil"></iframe>
<a id="scripted" download="scripted.bin" href="/files/big"></a>
<script>document.getElementById("scripted").click();</script>
</body>"""))
        window, page = self.open_page()
        wait_until(lambda: sum(r["path"] in ("/files/evil", "/files/big") for r in self.server.requests()) >= 2,
                   what="the page's unasked downloads to be requested")
        self.click_element(window, page, "attachment")
        self.wait_for_folder({"report.txt": b"quarterly figures\n"})
        self.assertEqual(self.session.opened_urls(), [])
        self.assertLess(self.shell.resident_bytes(), 1 << 30)

    def test_a_file_the_user_downloaded_is_handed_to_the_page(self):
        # The page asks to read the file the attachment will be saved as,
        # before the click and after the file is there.
        saved = os.path.join(self.session.download_dir, "report.txt")
        self.server.add_page("/", PAGE.replace("</body>", """<script>
  function read() {
    return __PAVO__.image.Image.fromPath(%r).then(function () { return "read"; }, String);
  }
  read().then(function (outcome) { report("before", { outcome: outcome }); });
  // The file is handed over once its download has finished, which may come
  // a moment after its bytes are in the folder.
  function readUntilHanded(tries) {
    read().then(function (outcome) {
      if (outcome.indexOf("cannot be read") < 0 || tries === 0) { report("after", { outcome: outcome }); }
      else { setTimeout(function () { readUntilHanded(tries - 1); }, 100); }
    });
  }
  (function ask() {
    fetch("/go").then(function (r) { if (r.ok) { readUntilHanded(300); } else { setTimeout(ask, 100); } },
                      function () { setTimeout(ask, 100); });
  })();
</script></body>""" % saved))
        window, page = self.open_page()
        before = self.server.wait_for_report(kind="before", what="the read before the download")
        self.assertEqual(before["outcome"], f"the image file {saved} cannot be read: "
                         "a page reads only files dropped on the window or downloaded in this run")
        self.click_element(window, page, "attachment")
        self.wait_for_folder({"report.txt": b"quarterly figures\n"})
        self.server.add_page("/go", "go")
        after = self.server.wait_for_report(kind="after", what="the read after the download")
        # Read, and found to be no image: the page may read what the user downloaded.
        self.assertEqual(after["outcome"], "the bytes are not a PNG, JPEG or ICO image")

    def test_a_hostile_name_lands_inside_the_folder_as_a_visible_file(self):
        window, page = self.open_page()
        self.click_element(window, page, "hostile")
        # Only the last segment is kept, and its leading dot goes.
        self.wait_for_folder({"bashrc": b"echo owned\n"})

        written_elsewhere = [os.path.join(folder, name)
                             for folder, _, names in os.walk(self.session.root)
                             if os.path.realpath(folder) != os.path.realpath(self.session.download_dir)
                             for name in names if "bashrc" in name]
        self.assertEqual(written_elsewhere, [])
        self.assertFalse(os.path.exists(os.path.join(self.session.root, "..", ".bashrc")))
        self.assertEqual(self.session.opened_urls(), [])


if __name__ == "__main__":
    unittest.main()
