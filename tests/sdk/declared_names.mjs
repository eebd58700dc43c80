// Prints, as a sorted JSON list, the names that the declarations give
// `window.__PAVO__`: each member ("window"), each of its properties
// ("window.getCurrentWindow"), the properties of a plain object inside one
// ("path.BaseDirectory.AppConfig"), and a class's methods ("window.Window#title")
// and static methods ("window.Window.create"). The page API test walks the
// real object in the same way and compares the two lists.
// Usage: node declared_names.mjs <typescript package folder> <declarations file>
import { createRequire } from "node:module";
import path from "node:path";

const [typescriptFolder, declarations] = process.argv.slice(2);
const ts = createRequire(import.meta.url)(path.resolve(typescriptFolder));

const program = ts.createProgram([declarations], { strict: true, noEmit: true, lib: ["lib.es2022.d.ts", "lib.dom.d.ts"], types: [] });
const errors = ts.getPreEmitDiagnostics(program);
if (errors.length > 0) {
  console.error(ts.formatDiagnostics(errors, { getCanonicalFileName: (f) => f, getCurrentDirectory: () => ".", getNewLine: () => "\n" }));
  process.exit(1);
}
const checker = program.getTypeChecker();
const source = program.getSourceFile(declarations);

let api;
ts.forEachChild(source, (node) => {
  if (ts.isInterfaceDeclaration(node) && node.name.text === "Window") {
    for (const member of node.members) {
      if (member.name && member.name.text === "__PAVO__") {
        // Optional on Window: absent outside the shell.
        api = checker.getNonNullableType(checker.getTypeAtLocation(member));
      }
    }
  }
});
if (!api) {
  console.error("the declarations give Window no __PAVO__");
  process.exit(1);
}

const isMethod = (symbol) => (symbol.declarations ?? []).some((d) => ts.isMethodDeclaration(d) || ts.isMethodSignature(d));
const typeOf = (symbol) => checker.getTypeOfSymbolAtLocation(symbol, source);

const names = [];
for (const member of checker.getPropertiesOfType(api)) {
  names.push(member.name);
  for (const property of checker.getPropertiesOfType(typeOf(member))) {
    const prefix = `${member.name}.${property.name}`;
    names.push(prefix);
    const type = typeOf(property);
    if (type.getConstructSignatures().length > 0) {
      for (const stat of checker.getPropertiesOfType(type)) {
        if (stat.name !== "prototype" && isMethod(stat)) names.push(`${prefix}.${stat.name}`);
      }
      const instance = type.getConstructSignatures()[0].getReturnType();
      for (const method of checker.getPropertiesOfType(instance)) {
        if (isMethod(method)) names.push(`${prefix}#${method.name}`);
      }
    } else if (type.getCallSignatures().length === 0 && (type.flags & ts.TypeFlags.Object) !== 0) {
      for (const inner of checker.getPropertiesOfType(type)) names.push(`${prefix}.${inner.name}`);
    }
  }
}
console.log(JSON.stringify([...new Set(names)].sort()));
