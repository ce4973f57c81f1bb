// The small plan: every node where it stands (seen from above, x to the right, y up), the
// current one marked, with a wedge along the view direction. Clicking a node goes there.
const SVG = "http://www.w3.org/2000/svg";

function element(name, attributes, parent) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  if (parent) parent.appendChild(e);
  return e;
}

export class TourPlan {
  constructor(svg, nodes, onPick) {
    this.svg = svg;
    const xs = nodes.map((n) => n.x), ys = nodes.map((n) => n.y);
    const minX = Math.min(...xs), maxX = Math.max(...xs), minY = Math.min(...ys), maxY = Math.max(...ys);
    const span = Math.max(maxX - minX, maxY - minY, 1e-6), size = 200, margin = 16;
    this.scale = (size - 2 * margin) / span;
    this.place = (n) => [margin + (n.x - minX) * this.scale + ((size - 2 * margin) - (maxX - minX) * this.scale) / 2,
                         size - margin - (n.y - minY) * this.scale - ((size - 2 * margin) - (maxY - minY) * this.scale) / 2];
    svg.setAttribute("viewBox", `0 0 ${size} ${size}`);
    this.wedge = element("path", { class: "plan-view" }, svg);
    this.dots = nodes.map((n, i) => {
      const [cx, cy] = this.place(n);
      const dot = element("circle", { cx, cy, r: 5, class: "plan-node", "data-node": i + 1 }, svg);
      element("title", {}, dot).textContent = n.name;
      dot.addEventListener("click", () => onPick(i + 1));
      return dot;
    });
    this.nodes = nodes;
  }

  // Marks node `k` (from 1) as current, looking along plan angle `degrees`.
  show(k, degrees) {
    this.dots.forEach((d, i) => d.classList.toggle("current", i + 1 === k));
    const [cx, cy] = this.place(this.nodes[k - 1]);
    const r = 28, half = (30 * Math.PI) / 180, a = (degrees * Math.PI) / 180;
    const p = (t) => `${cx + r * Math.cos(t)} ${cy - r * Math.sin(t)}`;
    this.wedge.setAttribute("d", `M ${cx} ${cy} L ${p(a + half)} A ${r} ${r} 0 0 1 ${p(a - half)} Z`);
    this.wedge.dataset.direction = degrees.toFixed(2);
  }
}
