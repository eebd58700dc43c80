// Holds our POSIX path functions to Node.js's path.posix: writes a generated
// table of awkward paths, runs our driver over it in this folder and Node's
// functions here, and reports every case where the two disagree.
// Usage: node path_differential.mjs <driver>
import { execFileSync } from "node:child_process";
import path from "node:path";

const driver = process.argv[2];

// Parts that mean something to path arithmetic, or look as if they might.
const parts = ["", ".", "..", "...", "a", "a.b", ".a", "a.", "..a", "a..", ".a.b", "é", "日本.txt", "😀.😀", "x y", "-"];
const separators = ["/", "//"];

const paths = new Set(["", "/", "//", "///", "./", "../", ".//", "/./", "/../", "/..", "/.", "a/", "a//"]);
// Every path of up to three parts, with or without a leading and a trailing slash.
for (const first of parts) {
  for (const lead of ["", "/"]) {
    paths.add(lead + first);
    for (const sep of separators) {
      for (const second of parts) {
        for (const tail of ["", "/"]) {
          paths.add(lead + first + sep + second + tail);
        }
        for (const third of ["..", ".", "c", "c.d", ""]) {
          paths.add(lead + first + sep + second + "/" + third);
        }
      }
    }
  }
}
const all = [...paths];

const suffixes = ["", ".b", "b", "a.b", ".", "/", "a", "é", ".txt", "日本.txt", "a/", ".a.b", "..", "x", "😀", ".😀"];
// A deterministic sample of lists, so that a failure can be run again.
let seed = 7;
function pick(list) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return list[seed % list.length];
}

const cases = [];
for (const p of all) {
  for (const fn of ["normalize", "dirname", "extname", "isAbsolute"]) {
    cases.push({ fn, args: [p] });
  }
  cases.push({ fn: "basename", args: [p] });
  for (const suffix of suffixes) {
    cases.push({ fn: "basename", args: [p, suffix] });
  }
}
cases.push({ fn: "join", args: [] }, { fn: "resolve", args: [] });
for (let i = 0; i < 4000; i++) {
  const count = 1 + (i % 4);
  const args = Array.from({ length: count }, () => pick(all));
  cases.push({ fn: "join", args }, { fn: "resolve", args });
}

function oracle({ fn, args }) {
  switch (fn) {
    case "basename":
      return args.length > 1 && args[1] !== "" ? path.posix.basename(args[0], args[1]) : path.posix.basename(args[0]);
    default:
      return path.posix[fn](...args);
  }
}

const input = cases.map((item) => JSON.stringify(item)).join("\n") + "\n";
const output = execFileSync(driver, { input, maxBuffer: 1 << 28, encoding: "utf8" });
const ours = output.split("\n").filter((line) => line !== "").map((line) => JSON.parse(line).result);
if (ours.length !== cases.length) {
  console.error(`the driver answered ${ours.length} of ${cases.length} cases`);
  process.exit(1);
}

let failed = 0;
cases.forEach((item, i) => {
  const expected = oracle(item);
  if (ours[i] !== expected) {
    failed += 1;
    if (failed <= 40) {
      console.error(`${item.fn}(${item.args.map((a) => JSON.stringify(a)).join(", ")}): ours ${JSON.stringify(ours[i])}, Node ${JSON.stringify(expected)}`);
    }
  }
});
console.log(`${cases.length - failed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
