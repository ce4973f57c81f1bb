// The viewer page (index.html) in a real headless browser: Debian's chromium driven through
// the DevTools protocol. modhost vrtour writes two tours:
//  - a marker tour, one node with small unlit boxes at known plan angles and elevations, as a
//    cylinder and as a sphere: with the view turned to each box's direction, the box must show
//    in the middle of the view, within 0.5 degrees (the geometry as the page gives it to the
//    viewer);
//  - the bundled tours (a cylinder tour and a sphere tour): the page opens from file:// at node 1 looking along plan angle 0, with
//    the tour's language, its nodes listed and on the plan, and every hot spot of the scene;
//    hovering a hot spot names its target, clicking it shows that node facing the direction of
//    travel; the keys and a drag turn the view; nothing is fetched from a network.
// Screenshots of two nodes go to --shots (the demo's).
//
// usage: node tour_viewer_check.mjs --run "PROGRAM..." --tour TOUR.json [--sphere-tour TOUR.json]
//            --work DIR --node-modules DIR [--shots PREFIX]
// or:    node tour_viewer_check.mjs --screenshots TOURDIR PREFIX --node-modules DIR
// Exits 77 (skipped) without chromium or the viewer's packages.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

const SKIPPED = 77;
const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
  (a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
const failures = [];
const fail = (text) => { failures.push(text); console.log("FAIL " + text); };

function browserPath() {
  for (const p of ["/usr/bin/chromium", "/usr/bin/chromium-browser"]) if (existsSync(p)) return p;
  return null;
}

function loadPuppeteer() {
  try {
    return createRequire(path.join(args["node-modules"], "noop.js"))("puppeteer-core");
  } catch {
    return null;
  }
}

async function launch(puppeteer, profile) {
  const flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
                 "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--hide-scrollbars"];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  return puppeteer.launch({ executablePath: browserPath(), headless: true, args: flags, defaultViewport: null,
                            ignoreDefaultArgs: ["--enable-automation"] });
}

// Opens a tour folder's index.html, refusing every request that leaves the folder.
async function openTour(browser, folder, network) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 700 });
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    const url = request.url();
    if (/^(file|data|blob):/.test(url)) return request.continue();
    network.push(url);
    request.abort();
  });
  page.on("pageerror", (e) => fail(`page error: ${e.message}`));
  await page.goto(pathToFileURL(path.join(folder, "index.html")).href);
  await waitReady(page);
  return page;
}

async function waitReady(page) {
  await page.waitForFunction(() => document.body.dataset.ready === "yes" && window.tourViewer.node > 0,
                             { timeout: 60000 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

const angleDifference = (a, b) => Math.abs(((((a - b) % 360) + 540) % 360) - 180);

function vrtour(tour, out) {
  const program = args.run.split(" ").filter(Boolean);
  rmSync(out, { recursive: true, force: true });
  execFileSync(program[0], [...program.slice(1), "vrtour", tour, out], { stdio: ["ignore", "ignore", "inherit"] });
  if (!existsSync(path.join(out, "index.html"))) throw new Error(`vrtour wrote no ${out}/index.html`);
}

// Pixels of the viewer as RGBA rows (the screenshot decoded in the page: no decoder needed here).
async function viewerPixels(page) {
  const box = await (await page.$("#viewer")).boundingBox();
  const png = await page.screenshot({ clip: box, encoding: "base64" });
  return page.evaluate(async (png) => {
    const image = new Image();
    image.src = "data:image/png;base64," + png;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    return { width: image.width, height: image.height, data: Array.from(context.getImageData(0, 0, image.width, image.height).data) };
  }, png);
}

// Boxes at (plan angle, elevation) in degrees, 10 m from the eye, each of its own colour; a
// sphere shows the steep ones too.
const MARKERS = [
  { a: 0, e: 0, colour: [1, 0, 0] }, { a: 90, e: 30, colour: [0, 1, 0] }, { a: -120, e: -35, colour: [0, 0, 1] },
  { a: 179, e: 12, colour: [1, 1, 0] }, { a: -45, e: 40, colour: [1, 0, 1] }, { a: 135, e: -20, colour: [0, 1, 1] },
];
// (no white marker: the navbar's white icons lie inside the view)
const STEEP_MARKERS = [{ a: 60, e: 75, colour: [0.5, 0, 1] }, { a: -100, e: -65, colour: [1, 0.5, 0] }];
const PANORAMAS = {
  cylinder: { width: 1800, height: 600, supersampling: 2 },
  sphere: { width: 1800, height: 900, kind: "sphere", supersampling: 2 },
};

function writeMarkerTour(folder, kind) {
  const markers = kind === "sphere" ? [...MARKERS, ...STEEP_MARKERS] : MARKERS;
  mkdirSync(folder, { recursive: true });
  const eye = [0, 0, 1.6], d = 10, half = 0.07, rad = Math.PI / 180;
  const materials = markers.map((m) => ({ colour: m.colour, unlit: true }));
  const elements = markers.map((m, i) => {
    const c = [eye[0] + d * Math.cos(m.e * rad) * Math.cos(m.a * rad), eye[1] + d * Math.cos(m.e * rad) * Math.sin(m.a * rad),
               eye[2] + d * Math.sin(m.e * rad)];
    return { box: { min: c.map((v) => v - half), max: c.map((v) => v + half) }, material: i + 1 };
  });
  writeFileSync(path.join(folder, "markers.json"),
                JSON.stringify({ image: { width: 64, height: 32, background: [0, 0, 0] }, materials, elements }));
  writeFileSync(path.join(folder, "tour.json"), JSON.stringify({
    scene: "markers.json", panorama: PANORAMAS[kind], images: "m_#.png",
    nodes: [{ position: eye, description: "markers" }], links: [] }));
  return { tour: path.join(folder, "tour.json"), markers };
}

async function checkGeometry(browser, work, kind) {
  const out = path.join(work, `markers-${kind}-out`);
  const { tour, markers } = writeMarkerTour(path.join(work, `markers-${kind}`), kind);
  vrtour(tour, out);
  const network = [];
  const page = await openTour(browser, out, network);
  for (const m of markers) {
    await page.evaluate((m) => {
      const v = window.tourViewer.viewer;
      v.zoom(100);
      v.rotate({ yaw: (-m.a * Math.PI) / 180, pitch: (m.e * Math.PI) / 180 });
    }, m);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const vFov = await page.evaluate(() => window.tourViewer.viewer.state.vFov);
    const { width, height, data } = await viewerPixels(page);
    let n = 0, sx = 0, sy = 0;
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const p = (y * width + x) * 4;
        const match = m.colour.every((c, k) => (c === 1 ? data[p + k] > 140 : c ? data[p + k] > 60 && data[p + k] < 190
                                                                                 : data[p + k] < 90));
        if (match) { ++n; sx += x + 0.5; sy += y + 0.5; }
      }
    const name = `${kind}: marker at ${m.a} deg, elevation ${m.e}`;
    if (!n) { fail(`${name}: not in view`); continue; }
    const f = height / 2 / Math.tan((vFov * Math.PI) / 360);
    const dx = Math.atan((sx / n - width / 2) / f) * 180 / Math.PI, dy = Math.atan((height / 2 - sy / n) / f) * 180 / Math.PI;
    const off = Math.hypot(dx, dy);
    console.log(`${name}: ${n} pixels, ${off.toFixed(3)} deg from the middle of the view (${dx.toFixed(3)}, ${dy.toFixed(3)})`);
    if (off > 0.5) fail(`${name}: shows ${off.toFixed(2)} deg from where the view looks`);
  }
  if (network.length) fail(`the page asked the network for ${network.join(", ")}`);
  await page.close();
}

function sceneLinks(folder) {
  const scene = readFileSync(path.join(folder, "tour.ivr"), "latin1");
  return [...scene.matchAll(/DEF (Link\d+_\d+_\d+) Script/g)].map((m) => m[1]);
}

// Turns the view to the middle of `spot` and answers where that is on the screen: the middle
// of the viewer.
async function lookAt(page, spot) {
  await page.evaluate((spot) => {
    const t = window.TOUR_DATA, v = window.tourViewer.viewer;
    const x = (spot.left + spot.right) / 2, y = (spot.top + spot.bottom) / 2;
    v.zoom(0);
    v.rotate({ yaw: (-(180 - (360 * x) / t.width) * Math.PI) / 180,
               pitch: t.kind === "sphere" ? (0.5 - y / t.height) * Math.PI
                                          : Math.atan(((t.height / 2 - y) * 2 * Math.PI) / t.width) });
  }, spot);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const box = await (await page.$("#viewer")).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function checkWalk(browser, work, tourFile) {
  const out = path.join(work, "walk-" + path.basename(tourFile, ".json"));
  vrtour(tourFile, out);
  const network = [];
  const page = await openTour(browser, out, network);
  const tour = await page.evaluate(() => window.TOUR_DATA);
  const opened = await page.evaluate(() => ({ node: window.tourViewer.node, ...window.tourViewer.direction(),
                                              lang: document.documentElement.lang,
                                              heading: document.getElementById("nodes-title").textContent,
                                              hint: document.getElementById("hint").textContent,
                                              items: document.querySelectorAll("#node-list li").length,
                                              dots: document.querySelectorAll("#plan .plan-node").length,
                                              overview: document.getElementById("overview").getAttribute("href") }));
  console.log(`opened at node ${opened.node} looking at ${opened.planAngle.toFixed(2)} deg, lang "${opened.lang}"`);
  if (opened.node !== 1 || angleDifference(opened.planAngle, 0) > 0.5) fail("the page does not open at node 1 facing 0 deg");
  const language = JSON.parse(readFileSync(tourFile, "utf8")).language || "ru";
  if (opened.lang !== language) fail(`page language "${opened.lang}", the tour's "${language}"`);
  if (opened.heading !== tour.texts.nodes || !opened.hint) fail(`page texts "${opened.heading}", hint "${opened.hint}"`);
  if (opened.items !== tour.nodes.length || opened.dots !== tour.nodes.length)
    fail(`${opened.items} nodes listed and ${opened.dots} on the plan, the tour has ${tour.nodes.length}`);
  if (opened.overview !== "tour.html") fail("no link to the overview page");

  const pageSpots = tour.nodes.flatMap((n) => n.spots.map((s) => s.id)).sort();
  const links = sceneLinks(out).sort();
  if (JSON.stringify(pageSpots) !== JSON.stringify(links))
    fail(`hot spots on the page ${pageSpots.join(" ")}, the scene's ${links.join(" ")}`);

  let clicked = 0;
  for (let k = 1; k <= tour.nodes.length; ++k) {
    for (const spot of tour.nodes[k - 1].spots) {
      await page.evaluate((k) => window.tourViewer.goTo(k, 0), k);
      await waitReady(page);
      const shown = await page.evaluate((id) => {
        try { return !!window.tourViewer.markers.getMarker(id).domElement.isConnected; } catch { return false; }
      }, spot.id);
      if (!shown) { fail(`${spot.id}: not drawn at node ${k}`); continue; }
      const at = await lookAt(page, spot);
      await page.mouse.move(at.x - 150, at.y - 150);  // come from off the hot spot, as a hand does
      await page.mouse.move(at.x, at.y, { steps: 5 });
      const tip = await page.waitForFunction(() => document.querySelector(".psv-tooltip-content")?.textContent,
                                             { timeout: 5000 }).then((h) => h.jsonValue()).catch(() => "");
      const target = tour.nodes[spot.to - 1].name;
      if (!tip.includes(target)) fail(`${spot.id}: hovering shows "${tip}", wanted the name ${target}`);
      await page.mouse.click(at.x, at.y);
      await page.waitForFunction((to) => window.tourViewer.node === to, { timeout: 60000 }, spot.to).catch(() => {});
      await waitReady(page);
      const now = await page.evaluate(() => ({ node: window.tourViewer.node, ...window.tourViewer.direction(),
                                               wedge: +document.querySelector("#plan .plan-view").dataset.direction,
                                               current: document.querySelector("#plan .plan-node.current")?.dataset.node }));
      if (now.node !== spot.to || angleDifference(now.planAngle, spot.direction) > 0.5 || Math.abs(now.pitch) > 0.5)
        fail(`${spot.id}: clicked, shows node ${now.node} facing ${now.planAngle.toFixed(2)} deg (pitch ` +
             `${now.pitch.toFixed(2)}), wanted node ${spot.to} facing ${spot.direction.toFixed(2)}`);
      else if (+now.current !== spot.to || angleDifference(now.wedge, now.planAngle) > 0.5)
        fail(`${spot.id}: the plan marks node ${now.current} looking at ${now.wedge}`);
      else ++clicked;
    }
  }
  console.log(`${clicked} of ${pageSpots.length} hot spots took the viewer to their node facing the way of travel`);
  await checkTurning(page);
  checkNoAddresses(out);
  if (network.length) fail(`the page asked the network for ${network.join(", ")}`);
  await page.close();
  return out;
}

// The folder works offline: no text file in it names a web address (XML namespaces are names).
function checkNoAddresses(folder) {
  for (const name of readdirSync(folder).filter((n) => /\.(html|js|css|txt|ivr)$/.test(n))) {
    const found = readFileSync(path.join(folder, name), "latin1").match(/https?:\/\/(?!www\.w3\.org\/(1999|2000)\/)[^\s"'`)<]+/);
    if (found) fail(`${name} names ${found[0]}`);
  }
}

async function checkTurning(page) {
  const yaw = () => page.evaluate(() => window.tourViewer.direction().planAngle);
  const before = await yaw();
  await page.keyboard.down("ArrowRight");
  await new Promise((r) => setTimeout(r, 400));
  await page.keyboard.up("ArrowRight");
  const afterKey = await yaw();
  const box = await (await page.$("#viewer")).boundingBox();
  const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  await page.mouse.move(cx + 200, cy, { steps: 10 });
  await page.mouse.up();
  const afterDrag = await yaw();
  console.log(`view turned by the keys ${before.toFixed(2)} -> ${afterKey.toFixed(2)}, by a drag -> ${afterDrag.toFixed(2)}`);
  if (angleDifference(before, afterKey) < 1) fail("the right arrow key does not turn the view");
  if (angleDifference(afterKey, afterDrag) < 1) fail("a drag does not turn the view");
}

// Screenshots of the first two nodes of the tour in `folder`, whole viewer page each.
async function screenshots(browser, folder, prefix) {
  const page = await openTour(browser, folder, []);
  const count = await page.evaluate(() => window.TOUR_DATA.nodes.length);
  for (let k = 1; k <= Math.min(2, count); ++k) {
    await page.evaluate((k) => window.tourViewer.goTo(k, 0), k);
    await waitReady(page);
    await page.screenshot({ path: `${prefix}-node${k}.png` });
    console.log(`screenshot ${prefix}-node${k}.png`);
  }
  await page.close();
}

async function main() {
  const puppeteer = loadPuppeteer();
  if (!browserPath() || !puppeteer) {
    console.log("SKIP: chromium or the viewer's npm packages (puppeteer-core) are missing: the viewer page is not checked");
    return SKIPPED;
  }
  const work = args.work;
  const profile = mkdtempSync(path.join(os.tmpdir(), "tour-viewer-"));  // a fresh profile each run
  const browser = await launch(puppeteer, profile);
  try {
    if (args.screenshots) {
      await screenshots(browser, args.screenshots, process.argv[process.argv.indexOf("--screenshots") + 2]);
      return 0;
    }
    mkdirSync(work, { recursive: true });
    await checkGeometry(browser, work, "cylinder");
    await checkGeometry(browser, work, "sphere");
    for (const tourFile of [args.tour, args["sphere-tour"]].filter(Boolean)) {
      const walked = await checkWalk(browser, work, tourFile);
      const name = path.basename(tourFile, ".json");
      if (args.shots) await screenshots(browser, walked, path.join(path.dirname(args.shots), name));
    }
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${failures.length} failure(s)`);
  return failures.length ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => { console.log("FAIL " + (e.stack || e)); process.exit(1); });
