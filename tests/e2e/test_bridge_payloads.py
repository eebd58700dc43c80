"""Payloads through the whole bridge and back, on both paths: the test build
pavo-desktop-echo answers "plugin:echo|echo" with whatever it was sent. The
product itself has no such command, and the test build grants it only where the
product grants its own."""

import unittest

from harness import ShellTestCase, echo_shell_binary

# Sends each payload and reports what came back: a JSON value as it is, bytes
# as their kind (ArrayBuffer on the protocol path, an array of byte values on
# the message path), their length and whether each byte is the one sent.
ECHO_PAGE = """<!doctype html><title>echo</title><script src="/harness.js"></script>
<script>
  function echo(payload) { return __PAVO_INTERNALS__.invoke("plugin:echo|echo", payload); }
  function settle(promise) {
    return promise.then(function (value) { return { ok: value }; },
                        function (error) { return { error: String(error) }; });
  }
  // Every byte value, in an order that a shift or a lost byte would break.
  function pattern(length) {
    var bytes = new Uint8Array(length);
    for (var i = 0; i < length; i++) bytes[i] = (i * 7 + (i >> 8)) & 255;
    return bytes;
  }
  function compare(sent, value) {
    var kind = value instanceof ArrayBuffer ? "ArrayBuffer" : Array.isArray(value) ? "Array" : typeof value;
    var got = value instanceof ArrayBuffer ? new Uint8Array(value) : value;
    var same = got.length === sent.length;
    for (var i = 0; same && i < sent.length; i++) same = got[i] === sent[i];
    return { kind: kind, length: got.length, same: same };
  }
  function bytesBack(sent) {
    return echo(sent).then(function (value) { return { ok: compare(sent, value) }; },
                           function (error) { return { error: String(error) }; });
  }
  addEventListener("load", function () {
    var calls = {
      json: settle(echo({ text: "\\u00e9 \\u2028 \\"quoted\\" <\\/script>", list: [1, -2.5, null, true],
                          empty: {}, deep: { a: { b: { c: [] } } } })),
      noPayload: settle(echo()),
      // A member named __proto__ is a member, not the prototype, as JSON.parse makes it.
      protoMember: settle(echo(JSON.parse('{"__proto__": {"admin": true}, "n": 2}')).then(function (v) {
        return { ownKeys: Object.keys(v), inherited: Object.getPrototypeOf(v) === Object.prototype };
      })),
      // Past the size up to which a message-path reply is written out as it is.
      largeText: settle(echo({ s: "\u00e9".repeat(40000) }).then(function (v) {
        return v.s === "\u00e9".repeat(40000);
      })),
      mebibyte: bytesBack(pattern(1 << 20)),
      // The native side reads a body's first 16 KiB on their own, the rest in chunks.
      firstReadFull: bytesBack(pattern(16384)),
      firstReadAndOne: bytesBack(pattern(16385)),
      noBytes: bytesBack(new Uint8Array(0)),
      viewIntoALargerBuffer: bytesBack(new Uint8Array(pattern(64).buffer, 3, 5))
    };
    var names = Object.keys(calls);
    Promise.all(names.map(function (name) { return calls[name]; })).then(function (outcomes) {
      var results = {};
      names.forEach(function (name, i) { results[name] = outcomes[i]; });
      report("echoed", { results: results }).then(function () {
        if (location.pathname === "/") location.href = "/message";
      });
    });
  });
</script>"""

ACL = "Command plugin:echo|echo not allowed by ACL"


class EchoCase(ShellTestCase):
    def echoed(self, host="localhost", path="/"):
        report = self.server.wait_for_report(lambda r: r["host"].startswith(host) and r["path"] == path,
                                             kind="echoed", timeout=120, what=f"the echoes on {host}{path}")
        return report["results"]


class BothPaths(EchoCase):
    def test_every_payload_comes_back_as_it_was_sent(self):
        # The same page twice: on "/" the calls take the ipc: scheme; the test
        # build sends the calls of "/message" by the message channel, where
        # bytes travel as arrays of byte values. Its policy blocks the scheme
        # for the page, which does not hold the bridge back.
        self.server.add_page("/", ECHO_PAGE)
        self.server.add_page("/message", ECHO_PAGE, headers={"Content-Security-Policy": "connect-src 'self'"})
        self.launch(echo_shell_binary())
        for path, bytes_kind in (("/", "ArrayBuffer"), ("/message", "Array")):
            with self.subTest(path=path):
                results = self.echoed(path=path)
                self.assertEqual(results, {
                    "json": {"ok": {"text": "\u00e9 \u2028 \"quoted\" </script>", "list": [1, -2.5, None, True],
                                    "empty": {}, "deep": {"a": {"b": {"c": []}}}}},
                    "noPayload": {"ok": {}},
                    "protoMember": {"ok": {"ownKeys": ["__proto__", "n"], "inherited": True}},
                    "largeText": {"ok": True},
                    "mebibyte": {"ok": {"kind": bytes_kind, "length": 1 << 20, "same": True}},
                    "firstReadFull": {"ok": {"kind": bytes_kind, "length": 16384, "same": True}},
                    "firstReadAndOne": {"ok": {"kind": bytes_kind, "length": 16385, "same": True}},
                    "noBytes": {"ok": {"kind": bytes_kind, "length": 0, "same": True}},
                    "viewIntoALargerBuffer": {"ok": {"kind": bytes_kind, "length": 5, "same": True}},
                })


class WhereEchoIsGranted(EchoCase):
    CALL_PAGE = ('<!doctype html><script src="/harness.js"></script><script>'
                 'addEventListener("load", function () {'
                 '  __PAVO_INTERNALS__.invoke("plugin:echo|echo", { x: 1 }).then('
                 '    function (value) { report("echoed", { results: { ok: value } }); },'
                 '    function (error) { report("echoed", { results: { error: String(error) } }); });'
                 '});</script>')

    def test_the_product_has_no_echo(self):
        self.server.add_page("/", self.CALL_PAGE)
        self.launch()
        self.assertEqual(self.echoed(), {"error": ACL})

    def test_a_page_of_another_origin_is_refused_echo(self):
        self.server.add_page("/", '<!doctype html><script>location.href = "http://127.0.0.1:3000/foreign";</script>')
        self.server.add_page("/foreign", self.CALL_PAGE)
        self.launch(echo_shell_binary())
        self.assertEqual(self.echoed(host="127.0.0.1", path="/foreign"), {"error": ACL})


if __name__ == "__main__":
    unittest.main()
