"""Images in the real window: decoding that never holds the window up, a
budget of pixels a page may keep, and files a page may not read."""

import json
import os
import struct
import unittest
import zlib

from harness import ShellTestCase, resident_kib

SIDE = 4096
LIMIT_TEXT = ("an image of 16777216 pixels would take the page over its budget of 33554432 pixels held: "
              "close some images first")


def blank_png(side):
    """A PNG of side x side transparent pixels: a few KiB that inflate to
    side * side * 4 bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\0" + b"\0" * (side * 4)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * side, 9)) + chunk(b"IEND", b""))


DECODING_PAGE = """<!doctype html><title>images</title><script src="/harness.js"></script>
<script>
  addEventListener("load", async function () {
    var Image = __PAVO__.image.Image;
    var bytes = new Uint8Array(await (await fetch("/big.png")).arrayBuffer());
    await report("ready", {});
    var order = [];
    var decodes = Array.from({ length: 8 }, function () {
      return Image.fromBytes(bytes).then(function (image) { order.push("image"); return image; },
                                         function (error) { order.push("refused"); return String(error); });
    });
    // Asked after the eight: the window answers while they decode.
    var name = await __PAVO__.app.getName();
    order.push("name");
    var results = await Promise.all(decodes);
    var kept = results.filter(function (r) { return typeof r !== "string"; });
    var size = await kept[0].size();
    await kept[0].close();
    var again = await Image.fromBytes(bytes).then(function () { return "image"; }, String);
    report("decoded", {
      name: name, order: order, size: size, again: again,
      refusals: results.filter(function (r) { return typeof r === "string"; })
    });
  });
</script>"""

PROBING_PAGE = """<!doctype html><title>paths</title><script src="/harness.js"></script>
<script>
  addEventListener("load", async function () {
    var paths = %s;
    paths.nul = "/tmp\\u0000/x.png";
    var results = {};
    for (var name of Object.keys(paths)) {
      results[name] = await __PAVO__.image.Image.fromPath(paths[name]).then(function () { return "read"; }, String);
    }
    report("probed", { results: results });
  });
</script>"""


def unread(path):
    return f"the image file {path} cannot be read: a page reads only files dropped on the window or downloaded in this run"


class Decoding(ShellTestCase):
    def test_large_images_decode_beside_the_window_and_a_page_keeps_a_bounded_number_of_pixels(self):
        self.server.add_page("/big.png", blank_png(SIDE), content_type="image/png")
        self.server.add_page("/", DECODING_PAGE)
        shell, _ = self.launch()
        self.server.wait_for_report(kind="ready", what="the page to fetch its image")
        before = resident_kib(shell.process.pid)
        decoded = self.server.wait_for_report(kind="decoded", timeout=300, what="eight 4096 x 4096 decodes")
        after = resident_kib(shell.process.pid)
        self.assertEqual(decoded["name"], "Pavo")
        self.assertNotEqual(decoded["order"][-1], "name", f"the window waited for every decode: {decoded['order']}")
        self.assertEqual(decoded["size"], {"width": SIDE, "height": SIDE})
        # Two images of the largest size fill the budget; closing one makes room.
        self.assertEqual(decoded["refusals"], [LIMIT_TEXT] * 6)
        self.assertEqual(decoded["again"], "image")
        self.assertLess(after - before, 512 * 1024, f"resident {before} KiB before, {after} KiB after")
        self.assertTrue(shell.running(), shell.stderr)


class Paths(ShellTestCase):
    def test_a_page_reads_no_file_the_user_did_not_hand_over_and_cannot_tell_which_exist(self):
        pictures = os.path.join(self.session.root, "Pictures")
        os.makedirs(pictures)
        private = os.path.join(pictures, "private.png")
        with open(private, "wb") as handle:
            handle.write(blank_png(4))
        paths = {"private": private, "missing": private + ".gone", "shadow": "/etc/shadow", "root": "/",
                 "escape": pictures + "/../Pictures/private.png"}
        self.server.add_page("/", PROBING_PAGE % json.dumps(paths))
        shell, _ = self.launch()
        probed = self.server.wait_for_report(kind="probed", what="the page's reads")
        self.assertEqual(probed["results"], {**{name: unread(path) for name, path in paths.items()},
                                             "nul": "Invalid argument"})
        self.assertTrue(shell.running(), shell.stderr)


if __name__ == "__main__":
    unittest.main()
