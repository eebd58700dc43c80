// Writes the differential URL corpus to standard output as JSON lines:
// {"input", "base"} for parsing and {"href", "setter", "value"} for the setters.
// The corpus is deterministic: the random part uses a fixed seed.

const cases = [];
const seen = new Set();
function add(input, base = null) {
  const key = JSON.stringify([input, base]);
  if (!seen.has(key)) {
    seen.add(key);
    cases.push({ input, base });
  }
}
function addSetter(href, setter, value) {
  cases.push({ href, setter, value });
}

const specialSchemes = ["http", "https", "ws", "wss", "ftp", "file"];
const schemes = [...specialSchemes, "foo", "mailto", "data", "blob", "javascript", "a+b-c.d"];

// Hosts, in every scheme.
const hosts = [
  "example.com", "EXAMPLE.COM", "ExAmPlE.CoM.", "a", "localhost", "LOCALHOST", "a..b", ".", "..", "a.", ".a",
  "under_score.com", "sp ace.com", "a%20b", "per%cent", "a%2", "%41.com", "%zz", "a<b", "a>b", "a^b", "a|b",
  "a\\b", "a\u0000b", "a\u001fb", "a\u007fb", "a$b", "a&b", "a'b", "a(b)", "a*b", "a+b", "a,b", "a;b", "a=b",
  "a!b", "a~b", "a{b}", "a`b", "a\"b",
  "ñ.com", "Ñ.com", "%C3%B1.com", "%c3%b1.com", "%ff.com", "%e2%80%8b.com", "xn--ida.com", "XN--IDA.COM",
  "xn--nxa.com", "xn--a.com", "xn--", "xn--.com", "xn--zca.com", "xn--ls8h.la", "xn--4-0bd.com", "a.xn--b",
  "日本.jp", "例え.テスト", "Ⅻ.com", "ß.de", "faß.de", "ＡＢＣ.com", "１２７.0.0.1", "a\u3002b", "a\uff0eb", "a\uff61b",
  "\u00ad", "a\u00adb", "\u200b", "a\u200cb", "a\u200db", "a\u094d\u200db", "\ufeffa.com", "\u2028", "☃.net",
  "💩.la", "ab--c.com", "-a.com", "a-.com", "-.com", "a.-b.com", "xn--ab--c.com",
  "\u05d0.com", "a.\u05d0b.com", "\u05d0\u05d1.\u05d2", "1\u05d0.com", "\u0627\u0661.com", "\u0627.1.com",
  "a".repeat(63) + ".com", "a".repeat(64) + ".com", ("a".repeat(60) + ".").repeat(5) + "com",
  "\u00e9".repeat(70) + ".com", "\ud800\udc00.com", "\u0378.com", "\ue000.com", "\ufdd0.com", "\u{10ffff}.com",
  "\u2488.com", "\u2474", "\u2100.com", "\u1e9e.de", "\u03c2.gr", "\u00df\u03c2", "i\u0307.com", "\u0130.com",
  "\u0345.com", "a\u0300.com", "\u0300a.com",
  // IPv4 in every number form
  "127.0.0.1", "127.1", "127.0.1", "2130706433", "0x7f000001", "0x7F.0.0.1", "0177.0.0.1", "0177.1", "017700000001",
  "0x7f.0x1", "0X7F.1", "0.0.0.0", "0", "0x", "0x.0x.0x.0x", "00", "09", "08.1", "0x1g.1", "1.2.3.4.", "1.2.3.4..",
  "1..2", ".1.2.3", "1.2.3.4.5", "256.0.0.1", "1.256.0.1", "1.2.3.256", "1.2.65536", "1.16777216", "4294967295",
  "4294967296", "0xffffffff", "0x100000000", "0xffffffffffffffffffff", "99999999999999999999999", "1.2.3.0x100",
  "1.2.0x10000", "foo.1", "foo.0x", "foo.09", "1.foo", "1.2.3.4x", "01.02.03.04", "0.0.0.0.", "1.2.3.4.5.",
  "1e2", "0x1.2", "0b1", "1.2.3.-4", "+1.2.3.4", "1.2.3.4 ", "%31.2.3.4", "%30x7f.1", "1.2.3.%34", "１.２.３.４",
  "１２７．０．０．１", "0.0.0.09", "192.168.0.1",
  // IPv6
  "[::]", "[::1]", "[::0:1]", "[0::0]", "[1::]", "[1:0:0:2::3:0]", "[0:0:1:0:0:1:0:0]", "[1:0:0:0:1:0:0:1]",
  "[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7::]", "[::2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7:8:9]", "[1::2::3]", "[::1::]",
  "[1:]", "[:1]", "[:]", "[]", "[", "]", "[::1", "::1]", "[::1]x", "x[::1]", "[ABCD:EF01::]", "[abcd:ef01:2345:6789:abcd:ef01:2345:6789]",
  "[12345::]", "[g::]", "[::ffff:192.168.0.1]", "[::ffff:c0a8:1]", "[::127.0.0.1]", "[::1.2.3]", "[::1.2.3.4.5]",
  "[::01.2.3.4]", "[::1.2.3.256]", "[::1.2.3.]", "[::.1.2.3]", "[1:2:3:4:5:6:1.2.3.4]", "[1:2:3:4:5:6:7:1.2.3.4]",
  "[::ffff:0x7f.1]", "[1::2:3:4:5:6:7]", "[0:0:0:0:0:0:0:0]", "[0::1:0:0:0]", "[1:0::0:1]", "[::%31]", "[%3A%3A1]",
  "[::1%25eth0]", "[fe80::1%eth0]", "[::ffff:1.2.3.4]", "[0:0:0:0:0:ffff:1.2.3.4]", "[1:2::3:4]",
  "[::ｆ]", "[::1] ", "[::1]:80",
  // empty and odd
  "", " ", "@", ":", "a:b@c", "%00", "a%00b", "%2e", "%2E%2E", "[::1]%",
];

const ports = ["", "0", "80", "443", "21", "8080", "65535", "65536", "99999", "00080", "0000000000000000000080",
  "-1", "1a", "0x10", " 8", "8 ", "+8", "1.5"];

for (const scheme of schemes) {
  for (const host of hosts) {
    add(`${scheme}://${host}/`);
  }
  for (const port of ports) {
    add(`${scheme}://example.com:${port}/`);
    add(`${scheme}://[::1]:${port}/x`);
  }
}
for (const host of hosts.slice(0, 40)) {
  add(`http://${host}:8080/p?q#f`);
  add(`http://user:pass@${host}/`);
  add(`foo://user:pass@${host}:1/`);
}

// Every ASCII code point, and a few others, in every component of special and
// non-special URLs: the percent-encode sets differ per component.
const codePoints = [];
for (let i = 0; i < 0x80; i++) codePoints.push(String.fromCodePoint(i));
codePoints.push("\u0080", "\u00a0", "é", "\u2028", "\ufeff", "\uffff", "😀", "\ufffd");
for (const c of codePoints) {
  for (const scheme of ["http", "foo", "file"]) {
    add(`${scheme}://h/a${c}b?c${c}d#e${c}f`);
    add(`${scheme}://u${c}v:w${c}x@h/`);
  }
  add(`foo://a${c}b/`);
  add(`mailto:a${c}b?c${c}d#e${c}f`);
  add(`data:a${c}b`);
  add(`http://h/?${c}`);
  add(`http://h/#${c}`);
  add(`http://h/${c}`);
  add(`http:${c}`);
  add(`${c}http://h/`);
  add(`http://h/${c}`, "http://base/");
}

// Percent-encoded bytes are kept as written, dot segments included.
for (const path of ["/%2e", "/%2E", "/%2e%2e", "/.%2e/x", "/%2e./x", "/a/%2e%2E/b", "/%252e", "/%", "/%g0", "/%0",
  "/a/./b/../c", "/a/b/../../..", "/..", "/.", "/./", "/a//b", "//", "/a/..%2f", "/%2f", "\\a\\..\\b", "/a/b/.",
  "/a/b/..", "/a/b/%2e", "/a/b/%2E%2e"]) {
  for (const scheme of ["http", "foo", "file"]) add(`${scheme}://h${path}`);
  add(`foo:${path}`);
}

// Relative references against several bases.
const bases = [
  "http://a/b/c/d;p?q", "https://user:pw@host:8080/dir/file?query#frag", "file:///C:/dir/file", "file://host/dir/file",
  "file:///", "foo://host/path/to", "foo:/path/to", "foo:opaque", "mailto:someone@example.com", "data:text/plain,x",
  "sc://ñ/", "http://example.com/", "http://[::1]:8080/a/", "ftp://h/a/b", "blob:http://h/uuid", "non-special:/.//p",
];
const references = [
  "", " ", "g", "./g", "g/", "/g", "//g", "?y", "g?y", "#s", "g#s", "g?y#s", ";x", "g;x", "g;x?y#s", ".", "./",
  "..", "../", "../g", "../..", "../../", "../../g", "../../../g", "../../../../g", "/./g", "/../g", "g.", ".g", "g..",
  "..g", "./../g", "./g/.", "g/./h", "g/../h", "g;x=1/./y", "g;x=1/../y", "g?y/./x", "g?y/../x", "g#s/./x",
  "g#s/../x", "http:g", "http:/g", "http://g", "https:g", "file:g", "foo:g", "\\g", "\\\\g", "/\\g", "\\/g",
  "C|", "C|/x", "/C|/x", "//C|/x", "c:/x", "/c:/x", "///c:/x", "file:c:\\x", "file:/c|/x", "..\\..\\x", "%2e%2e/x",
  "?", "#", "?#", "//user@", "//:@h", "//h:1", "//[::1]", "///", "////x", "//%41", "http://h", "x:y", "1:x",
  "ñ", "/ñ?ñ#ñ", "\t/a\n/b\r", "  /x  ", "//localhost/x", "file://localhost/x", "FILE:x", "HTTP:x", "http:",
  "https:", "file:", "foo:", "//", "\\\\server\\share", "//server/share", "/..//x", "./.././x",
];
for (const base of bases) {
  for (const reference of references) add(reference, base);
}

// Windows drive letters and file URLs.
for (const input of ["file:C|/x", "file:///C|/x", "file://C|/x", "file:/C|/x", "file:C:/x", "file://localhost/C:/x",
  "file://host/C:/x", "file:///C:/../..", "file:///C:/../../x", "file:///C:", "file:///C:/", "file:///CC:/x",
  "file:///C", "file:///C:x", "file:///1:/x", "file:/C|", "file:C|", "file://C:", "file://[::1]/x", "file://1.2.3.4/x",
  "file://0x7f.1/x", "file://LOCALHOST/x", "file://%6cocalhost/x", "file://h:80/x", "file://u@h/x", "file://ñ/x",
  "file:..", "file:.", "file:?q", "file:#f", "file:", "file:/", "file://", "file:///", "file:////", "file://///x",
  "file:\\\\h\\x", "file:/\\x", "FILE:///X", "file:///c:/a/../../b"]) {
  add(input);
  add(input, "file:///D:/base/file");
}

// Failures and malformed input.
for (const input of ["", " ", "\t", "x", "/x", "//x", "?x", "#x", ":", "://x", "1http://x", "http:", "http:/",
  "http://", "http:///", "http://@", "http://@/", "http://a@", "http://a:b@", "http://:@/", "http://:@h",
  "http://a:b@/", "http://@@h", "http://a@b@c", "http://a:b:c@d", "http://a/b@c", "http://[/", "http://]/",
  "http://[::1/", "http://h:/", "http://h:", "http://h:a", "http://h:1a", "http://h::1", "http://h:1:2",
  "http://[::1]:", "http://[::1]:x", "foo://", "foo:///", "foo://@/", "foo://a:b@/", "foo://:1/", "foo://h:",
  "foo://h:99999", "foo:", "foo:/", "foo://[", "foo://[::1", "foo://a b", "foo://a%b", "http::@c:29",
  "http://a\\b", "http:\\\\a\\b", "https:/\\a", "ws:\\\\h", "\\\\h", "HTTP://H/", "HtTpS://H/", "h\ttp://h/",
  "http://h/\n\r\t", "\u0000http://h/\u0000", "\u001fhttp://h/ \u001f", "\u00a0http://h/", "http://h/\u00a0",
  "http:/\u3000/h", "http://h\u3000/", "http://h\u2003x/", "javascript:alert(1)", "JavaScript:x",
  "about:blank", "about:srcdoc", "tel:+33123456789", "mailto:a@b.c?subject=x y", "data:,x", "data:text/html,<p>",
  "blob:https://h/uuid", "blob:file:///x", "blob:foo://h/x", "blob:blob:http://h/", "blob:", "blob:x",
  "sc:\\../", "sc::a@example.net", "sc:/.//p", "web+demo:/.//not-a-host/", "web+demo:/path/..//not-a-host/",
  "a:/.//b", "a://b/.//c", "a:/..//b", "http://h/.//x", "http://h/..//x", "ws://h:80/", "wss://h:443/",
  "ftp://h:21/", "ftp://h:22/", "https://h:80/", "http://h:443/", "http://h:00/", "http://h:0/", "foo://h:80/",
  "http://1.2.3.4:65535", "http://[::1]:65536", "https://www.example.com:1/a/b?c=d&e#f", "http://h?x", "http://h#x",
  "http://h?x#y?z#w", "foo:a b ?c", "foo:a b #c", "foo:a b  ?c", "foo:a  ", "data:a b# ", "foo:a%20?x",
  "https://accounts.google.com/o/oauth2/v2/auth?client_id=x&scope=openid%20email&redirect_uri=https%3A%2F%2Fapp",
  "https://checkout.stripe.com/c/pay/cs_test_a1#fidkdWxOYHwnPyd1blpxYHZxWjA0",
  "mailto:support@pavo.ai?subject=Hello%20there&body=x", "http://localhost:3000/", "http://127.0.0.1:3000/app",
  "http://[::1]:3000/", "https://app.pavo.ai/?x=1#/route", "https://user@évil.com@good.com/"]) {
  add(input);
}

// A label of 1000 code points is the longest ICU's Punycode encoder takes.
add(`http://${"\u00f1".repeat(1000)}.com/`);
add(`http://${"\u00f1".repeat(1001)}.com/`);

// Deterministic random compositions of URL pieces.
let seed = 0x2545f491;
function random() {
  seed ^= seed << 13;
  seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5;
  seed >>>= 0;
  return seed / 0x100000000;
}
const pick = (list) => list[Math.floor(random() * list.length)];
const pieces = ["http", "https", "file", "foo", "ws", ":", "//", "/", "\\", "@", ":", "?", "#", "[", "]", ".", "..",
  "%", "%2e", "%41", "%ff", "a", "B", "1", "0x", "09", "255", "256", " ", "\t", "ñ", "ß", "xn--", "-", "\u200d",
  "\u05d0", "😀", "localhost", "example.com", "::", "1.2.3.4", "C:", "C|", "'", "\"", "<", "^", "|", "~"];
for (let i = 0; i < 3000; i++) {
  let input = "";
  const length = 1 + Math.floor(random() * 9);
  for (let j = 0; j < length; j++) input += pick(pieces);
  add(input, random() < 0.3 ? pick(bases) : null);
}

// Setters, with their state overrides.
const setterHrefs = ["http://user:pw@example.com:8080/a/b?q#f", "https://example.com/", "foo://h/p?q#f", "foo:/p",
  "foo:opaque path?q#f", "file:///C:/x", "file://h/x", "mailto:a@b", "http://[::1]/", "ws://h/", "sc://x/", "sc:x",
  "foo:///p", "foo://u@h/"];
const setterValues = {
  protocol: ["https", "HTTP", "ftp:", "file", "foo", "ws://x", "ß", "h t", "", ":", "a+b", "1a", "https:foo", "mailto"],
  username: ["", "me", "a b", "a:b", "a@b", "ñ", "%41", "a/b?c#d", "\u0000"],
  password: ["", "secret", "a:b", "a@b", "ñ", "%zz", "#?/"],
  host: ["", "example.org", "EXAMPLE.org:81", "h:0", "h:65536", "h:", ":80", "[::2]:3", "[::2", "ñ.com", "1.2.3",
    "h/p", "h?q", "h#f", "h\\x", "a b", "a%b", "xn--a", "0x7f.1:80abc", "localhost", "h:80", "@h", "u@h", "h:8 0"],
  hostname: ["", "example.org", "h:80", "[::1]", "[::1]:2", "ñ", "1.2.3.4.5", "a b", "h/p", "localhost", "h?x", "x#"],
  port: ["", "1", "80", "443", "65535", "65536", "8080abc", "abc", " 1", "1 ", "00021", "-1", "1:2", "1/2"],
  pathname: ["", "/", "a", "/a/../b", "a b", "?x", "#x", "%2e%2e", "\\x", "//x", "/./x", "C|", "/C|/x", "ñ", ".."],
  search: ["", "?", "x", "?x", "??x", "a b", "#x", "'", "ñ", "%zz", "\u0000"],
  hash: ["", "#", "x", "#x", "##x", "a b", "?", "`", "ñ", "\u0000"],
};
for (const href of setterHrefs) {
  for (const [setter, values] of Object.entries(setterValues)) {
    for (const value of values) addSetter(href, setter, value);
  }
}

process.stdout.write(cases.map((item) => JSON.stringify(item)).join("\n") + "\n");
