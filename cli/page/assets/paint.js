// SPDX-License-Identifier: MIT
// Small drawing steps the figure's parts share, on any 2D context the
// figure is drawn on (the page's canvas, or the SVG a user saves).

// A label ending at (x, y); a vertical one reads upwards, so that column
// labels end at the map.
export function sideText(g, text, x, y, vertical) {
  if (!vertical) {
    g.fillText(text, x, y);
    return;
  }
  g.save();
  g.translate(x, y);
  g.rotate(-Math.PI / 2);
  g.fillText(text, 0, 0);
  g.restore();
}

// A column label hanging from (x, y) under the map, turned `angle`
// degrees counter-clockwise: upwards or slanted, it ends there; across,
// it is centred under it.
export function columnText(g, text, x, y, angle) {
  g.save();
  g.translate(x, y);
  if (angle === 0) {
    g.textAlign = 'center';
    g.textBaseline = 'top';
  } else {
    g.rotate((-angle * Math.PI) / 180);
  }
  g.fillText(text, 0, 0);
  g.restore();
}

// A colour ramp across a box, left to right, outlined: `colours` evenly
// spaced from its left edge to its right.
export function drawRamp(g, x, y, w, h, colours, outline) {
  const gradient = g.createLinearGradient(x, 0, x + w, 0);
  const last = Math.max(1, colours.length - 1);
  colours.forEach((colour, k) => gradient.addColorStop(k / last, colour));
  g.fillStyle = gradient;
  g.fillRect(x, y, w, h);
  g.strokeStyle = outline;
  g.lineWidth = 0.5;
  g.strokeRect(x, y, w, h);
}
