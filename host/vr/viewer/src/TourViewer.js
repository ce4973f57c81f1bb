// The tour's viewer page: each node's panorama in the panorama library's viewer, its hot spots
// drawn where the VR engine laid them out, the list of nodes and a small plan. Everything comes
// from the tour folder: tour-data.js sets window.TOUR_DATA, and each node's image arrives as a
// data address from its own script (tour-node-K.js), because a page opened from file:// may
// not hand an image it loaded by address to WebGL.
//
// Directions: the page speaks the model's plan angles (degrees counter-clockwise from x); the
// library's yaw turns the other way (CylinderImage.js).
import { Viewer } from "@photo-sphere-viewer/core";
import { MarkersPlugin } from "@photo-sphere-viewer/markers-plugin";
import "@photo-sphere-viewer/core/index.css";
import "@photo-sphere-viewer/markers-plugin/index.css";
import "./TourViewer.css";
import { cylinderToEquirectangular, elevationOfRow, elevationOfSphereRow, planAngleOfColumn, planAngleOfYaw,
         sphereTexture, yawOfPlanAngle } from "./CylinderImage.js";
import { TourPlan } from "./TourPlan.js";

const tour = window.TOUR_DATA;
const texts = tour.texts;  // the page's fixed words, in the tour's language
const images = {};       // node -> data address, as the node scripts deliver them
const waiting = {};      // node -> resolvers of loadNodeImage
const textures = {};     // node -> {url, panoData}

window.tourNodeImage = (k, address) => {
  images[k] = address;
  (waiting[k] || []).forEach((resolve) => resolve(address));
  delete waiting[k];
};

function loadNodeImage(k) {
  if (images[k]) return Promise.resolve(images[k]);
  return new Promise((resolve, reject) => {
    if (!waiting[k]) {
      waiting[k] = [];
      const script = document.createElement("script");
      script.src = tour.nodes[k - 1].script;
      script.onerror = () => reject(new Error("cannot load " + script.src));
      document.head.appendChild(script);
    }
    waiting[k].push(resolve);
  });
}

const sphere = tour.kind === "sphere";

// Elevation (radians) that image row position y looks at.
function elevationOfImageRow(y) {
  return sphere ? elevationOfSphereRow(y, tour.height) : elevationOfRow(y, tour.width, tour.height);
}

// Node k's panorama as the viewer's texture: a sphere's image as it is, a cylinder's resampled
// into its band of the sphere (an object address).
async function nodeTexture(k) {
  if (textures[k]) return textures[k];
  const image = new Image();
  image.src = await loadNodeImage(k);
  await image.decode();
  if (sphere) {
    textures[k] = { url: image.src, panoData: sphereTexture(image) };
    return textures[k];
  }
  const { canvas, panoData } = cylinderToEquirectangular(image);
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
  textures[k] = { url: URL.createObjectURL(blob), panoData };
  return textures[k];
}

// A hot spot's outline in the viewer's yaw and pitch: its image rectangle, the top and bottom
// edges followed in steps so that they stay on their rows.
function hotSpotPolygon(spot) {
  const W = tour.width, points = [];
  const steps = Math.max(2, Math.ceil(((spot.right - spot.left) * 360) / W / 2));
  const top = elevationOfImageRow(spot.top), bottom = elevationOfImageRow(spot.bottom);
  for (let i = 0; i <= steps; ++i) points.push([spot.left + ((spot.right - spot.left) * i) / steps, top]);
  for (let i = steps; i >= 0; --i) points.push([spot.left + ((spot.right - spot.left) * i) / steps, bottom]);
  return points.map(([x, pitch]) => ({ yaw: yawOfPlanAngle(planAngleOfColumn(x, W)), pitch }));
}

function nodeLabel(k) {
  const n = tour.nodes[k - 1];
  return n.description ? `${k} ${n.description}` : String(k);
}

function hotSpotMarkers(k) {
  return tour.nodes[k - 1].spots.map((spot) => ({
    id: spot.id,
    polygon: hotSpotPolygon(spot),
    className: "tour-hotspot",
    svgStyle: { fill: "rgba(232, 37, 75, 0.18)", stroke: "#e8254b", strokeWidth: "2px", cursor: "pointer" },
    tooltip: { content: "→ " + escapeHtml(nodeLabel(spot.to)), position: "top center" },
    data: spot,
  }));
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
}

function buildPage() {
  document.title = tour.title;
  document.getElementById("nodes-title").textContent = texts.nodes;
  document.getElementById("plan-title").textContent = texts.plan;
  document.getElementById("hint").textContent = texts.hint;
  const overview = document.getElementById("overview");
  overview.textContent = texts.overview;
  overview.href = tour.overview;
  document.getElementById("licences-title").textContent = texts.licences;
  const list = document.getElementById("node-list");
  tour.nodes.forEach((n, i) => {
    const item = document.createElement("li");
    item.dataset.node = i + 1;
    const name = document.createElement("button");
    name.textContent = nodeLabel(i + 1);
    name.addEventListener("click", () => state.goTo(i + 1));
    item.appendChild(name);
    list.appendChild(item);
  });
}

const state = {
  node: 0,
  busy: null,
  viewer: null,
  markers: null,
  plan: null,
  // Shows node k looking along plan angle `direction` (the current view's when not given).
  goTo(k, direction) {
    const view = direction === undefined ? this.direction().planAngle : direction;
    const step = (this.busy || Promise.resolve()).then(() => this.show(k, view));
    this.busy = step.catch(() => {});
    return step;
  },
  async show(k, planAngle) {
    document.body.dataset.ready = "no";
    const texture = await nodeTexture(k);
    this.markers.clearMarkers();
    await this.viewer.setPanorama(texture.url, {
      panoData: texture.panoData,
      position: { yaw: yawOfPlanAngle(planAngle), pitch: 0 },
      transition: this.node ? { speed: 300, rotation: false, effect: "fade" } : false,
      showLoader: false,
    });
    this.node = k;
    this.markers.setMarkers(hotSpotMarkers(k));
    document.querySelectorAll("#node-list li").forEach((li) => li.classList.toggle("current", +li.dataset.node === k));
    document.getElementById("node-description").textContent = nodeLabel(k);
    this.viewChanged();
    document.body.dataset.ready = "yes";
  },
  direction() {
    const p = this.viewer.getPosition();
    return { planAngle: planAngleOfYaw(p.yaw), pitch: (p.pitch * 180) / Math.PI,
             fov: this.viewer.renderer ? this.viewer.state.vFov : undefined };
  },
  viewChanged() {
    if (this.node) this.plan.show(this.node, this.direction().planAngle);
  },
};

// A click on a hot spot's outline goes to its node, facing the way we went. The outline's own
// click is taken, not the library's marker selection, which misses clicks for a while after a
// change of panorama (it hit-tests the panorama's sphere, which the fade replaces); a press that
// moved (a drag) is no click.
function followHotSpotClicks(container) {
  let pressed = null;
  container.addEventListener("pointerdown", (e) => { pressed = [e.clientX, e.clientY]; }, true);
  container.addEventListener("click", (e) => {
    const outline = e.target.closest && e.target.closest(".psv-marker");
    if (!outline || !pressed || Math.hypot(e.clientX - pressed[0], e.clientY - pressed[1]) > 4) return;
    const spot = tour.nodes[state.node - 1].spots.find((s) => outline.id === "psv-marker-" + s.id);
    if (spot) state.goTo(spot.to, spot.direction).catch(report);
  });
}

function report(e) {
  console.error("tour viewer: " + (e && e.message));
}

function start() {
  document.documentElement.lang = tour.lang || "";
  buildPage();
  state.viewer = new Viewer({
    container: document.getElementById("viewer"),
    plugins: [[MarkersPlugin, {}]],
    navbar: ["zoom", "move", "caption", "fullscreen"],
    caption: tour.title,
    keyboard: "always",
    loadingTxt: texts.loading,
    minFov: 10,
    maxFov: 90,
    defaultZoomLvl: 30,
    moveInertia: false,
    mousewheelCtrlKey: false,
  });
  state.markers = state.viewer.getPlugin(MarkersPlugin);
  state.plan = new TourPlan(document.getElementById("plan"), tour.nodes, (k) => state.goTo(k));
  followHotSpotClicks(document.getElementById("viewer"));
  state.viewer.addEventListener("position-updated", () => state.viewChanged());
  state.goTo(tour.startNode, tour.startDirection).catch(report);
}

window.tourViewer = state;
start();
