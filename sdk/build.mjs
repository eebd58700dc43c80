// Builds the @pavo/desktop package into a folder of the build tree and packs
// it: compiles the sources with the pinned TypeScript, puts the shell's own
// page API scripts into the testing kit, and refuses a package whose version
// is not the shell's.
// Usage: node build.mjs <typescript package folder> <output folder> <shell version> <page API script>...
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const [typescriptFolder, output, shellVersion, ...scripts] = process.argv.slice(2);
if (!typescriptFolder || !output || !shellVersion || scripts.length === 0) {
  console.error("usage: node build.mjs <typescript folder> <output folder> <shell version> <page API script>...");
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));

const manifest = JSON.parse(readFileSync(path.join(here, "package.json"), "utf8"));
const declared = /API_VERSION = "([^"]+)"/.exec(readFileSync(path.join(here, "src", "capabilities.ts"), "utf8"))?.[1];
for (const [what, version] of [["package.json", manifest.version], ["API_VERSION", declared]]) {
  if (version !== shellVersion) {
    console.error(`${what} says ${version}, the shell is ${shellVersion}: the package's version is the shell's`);
    process.exit(1);
  }
}

const dist = path.join(output, "dist");
rmSync(output, { recursive: true, force: true });
mkdirSync(dist, { recursive: true });
try {
  execFileSync(process.execPath, [path.join(typescriptFolder, "bin", "tsc"), "-p", path.join(here, "tsconfig.json"), "--outDir", dist],
    { stdio: "inherit" });
} catch {
  console.error("the package's sources do not compile");
  process.exit(1);
}

// The declarations name the global file's namespace: each refers to the copy
// at the package's root, wherever the compiler thought it was.
const reference = '/// <reference path="../pavo-desktop.d.ts" preserve="true" />';
for (const file of readdirSync(dist).filter((name) => name.endsWith(".d.ts"))) {
  const text = readFileSync(path.join(dist, file), "utf8").replace(/^\/\/\/ <reference path="[^"]*" preserve="true" \/>\n/m, "");
  writeFileSync(path.join(dist, file), text.includes("PavoDesktop.") ? `${reference}\n${text}` : text);
}

const source = scripts.map((file) => readFileSync(file, "utf8")).join("\n");
writeFileSync(path.join(dist, "page-api-source.js"), `export const pageApiSource = ${JSON.stringify(source)};\n`);
copyFileSync(path.join(here, "src", "page-api-source.d.ts"), path.join(dist, "page-api-source.d.ts"));
for (const file of ["package.json", "pavo-desktop.d.ts", "README.md"]) {
  copyFileSync(path.join(here, file), path.join(output, file));
}

const packed = execFileSync("npm", ["pack", "--json", "--ignore-scripts", "--pack-destination", output],
  { cwd: output, encoding: "utf8" });
const [tarball] = JSON.parse(packed);
console.log(`${tarball.filename}: ${tarball.entryCount} files, ${tarball.size} bytes packed, ${tarball.unpackedSize} unpacked`);
