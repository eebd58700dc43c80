// Runs the oracle over the corpus and compares its results with ours, line by
// line. Every disagreement fails the test unless url_known_differences.json
// lists that case with its reason; a listed case that agrees again fails too,
// so the list stays true.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const [work, corpusFile, oursFile, knownFile] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(work), "package.json"));
const { URL } = require("whatwg-url");

const readLines = (file) => readFileSync(file, "utf8").split("\n").filter((line) => line !== "").map((line) => JSON.parse(line));
const corpus = readLines(corpusFile);
const ours = readLines(oursFile);
const known = JSON.parse(readFileSync(knownFile, "utf8"));

const fields = ["href", "origin", "protocol", "username", "password", "host", "hostname", "port", "pathname", "search", "hash"];

function describe(url) {
  return Object.fromEntries(fields.map((field) => [field, url[field]]));
}

function oracle(item) {
  try {
    if ("setter" in item) {
      const url = new URL(item.href);
      url[item.setter] = item.value;
      return describe(url);
    }
    let base;
    if (item.base !== null) {
      try {
        base = new URL(item.base);
      } catch {
        return { failure: true, error: "base" };
      }
    }
    return describe(base === undefined ? new URL(item.input) : new URL(item.input, base));
  } catch {
    return { failure: true };
  }
}

const keyOf = (item) => JSON.stringify("setter" in item ? [item.href, item.setter, item.value] : [item.input, item.base]);
const knownByKey = new Map(known.map((entry) => [keyOf(entry.case), entry]));

if (ours.length !== corpus.length) {
  console.error(`driver printed ${ours.length} results for ${corpus.length} cases`);
  process.exit(1);
}

let unexpected = 0;
let stale = 0;
let listed = 0;
for (let i = 0; i < corpus.length; i++) {
  const expected = oracle(corpus[i]);
  const actual = ours[i];
  const agree = expected.failure
    ? actual.failure === true
    : !actual.failure && fields.every((field) => expected[field] === actual[field]);
  const entry = knownByKey.get(keyOf(corpus[i]));
  if (agree && entry) {
    stale++;
    console.error(`listed as a known difference but agrees now: ${JSON.stringify(corpus[i])}`);
  } else if (!agree && entry) {
    listed++;
  } else if (!agree) {
    unexpected++;
    console.error(`case     ${JSON.stringify(corpus[i])}`);
    console.error(`oracle   ${JSON.stringify(expected)}`);
    console.error(`ours     ${JSON.stringify(actual)}`);
  }
}
for (const entry of known) {
  if (!corpus.some((item) => keyOf(item) === keyOf(entry.case))) {
    stale++;
    console.error(`listed as a known difference but not in the corpus: ${JSON.stringify(entry.case)}`);
  }
}
console.log(`${corpus.length} cases: ${unexpected} unexpected differences, ${listed} known, ${stale} stale list entries`);
process.exit(unexpected === 0 && stale === 0 ? 0 : 1);
