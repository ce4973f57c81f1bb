// Bundles the page's script with its libraries into one classic script and one style sheet
// (node bundle.mjs NODE_MODULES OUTDIR). The libraries' shader sources carry web addresses in
// their GLSL comments; those comment lines are emptied, so that the tour folder names none.
import { createRequire } from "node:module";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const [modules, outDir] = process.argv.slice(2);
const require = createRequire(path.join(modules, "noop.js"));
const esbuild = require("esbuild");
const here = path.dirname(fileURLToPath(import.meta.url));
const outfile = path.join(outDir, "tour-viewer.js");

await esbuild.build({
  entryPoints: [path.join(here, "src", "TourViewer.js")],
  bundle: true, minify: true, format: "iife", target: "es2020", legalComments: "none", logLevel: "warning",
  nodePaths: [modules], outfile,
});
for (const file of [outfile, path.join(outDir, "tour-viewer.css")]) {
  const text = readFileSync(file, "utf8").replace(/\/\/ *https?:\/\/[^\n`]*/g, "//");
  const left = text.match(/https?:\/\/(?!www\.w3\.org\/)[^\s"'`)]+/);  // XML namespaces are names, not addresses
  if (left) throw new Error(`${file} still names ${left[0]}`);
  writeFileSync(file, text);
}
