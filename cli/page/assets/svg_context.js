// SPDX-License-Identifier: MIT
// The figure as SVG: a 2D context that takes the calls the figure's
// drawing makes on a canvas (rectangles, paths, text, images, gradients,
// clips, transforms) and writes each as an SVG element instead, so that
// the saved SVG is drawn by the very code that draws the page.

// Text and attribute values with the characters XML gives a meaning.
export function xmlEscaped(text) {
  return String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

const number = (v) => (Number.isFinite(v) ? String(Math.round(v * 1000) / 1000) : '0');

export class SvgContext {
  // `encodeImage(source)`: a data: URL of the PNG of a canvas drawn into
  // the figure.
  constructor(width, height, encodeImage) {
    this.width = width;
    this.height = height;
    this.encodeImage = encodeImage;
    this.images = new Map();  // source canvas -> its data URL
    this.defs = [];
    this.body = [];
    this.ids = 0;
    this.path = [];
    this.state = {fillStyle: '#000', strokeStyle: '#000', lineWidth: 1, lineCap: 'butt',
                  font: '10px sans-serif', textAlign: 'start', textBaseline: 'alphabetic',
                  dash: [], matrix: [1, 0, 0, 1, 0, 0], groups: 0};
    this.stack = [];
    this.imageSmoothingEnabled = true;
  }

  // ------------------------------------------------------------- state

  save() {
    this.stack.push({...this.state, dash: this.state.dash.slice(), matrix: this.state.matrix.slice()});
    this.state.groups = 0;
  }

  restore() {
    for (let k = 0; k < this.state.groups; ++k) this.body.push('</g>');
    if (this.stack.length > 0) this.state = this.stack.pop();
  }

  setTransform(a, b, c, d, e, f) { this.state.matrix = [a, b, c, d, e, f]; }

  transform(a, b, c, d, e, f) {
    const [A, B, C, D, E, F] = this.state.matrix;
    this.state.matrix = [A * a + C * b, B * a + D * b, A * c + C * d, B * c + D * d,
                         A * e + C * f + E, B * e + D * f + F];
  }

  translate(x, y) { this.transform(1, 0, 0, 1, x, y); }

  rotate(angle) {
    const cos = Math.cos(angle), sin = Math.sin(angle);
    this.transform(cos, sin, -sin, cos, 0, 0);
  }

  setLineDash(dash) { this.state.dash = dash.slice(); }

  // The drawing state read and written as a canvas context's properties.
  get fillStyle() { return this.state.fillStyle; }
  set fillStyle(v) { this.state.fillStyle = v; }
  get strokeStyle() { return this.state.strokeStyle; }
  set strokeStyle(v) { this.state.strokeStyle = v; }
  get lineWidth() { return this.state.lineWidth; }
  set lineWidth(v) { this.state.lineWidth = v; }
  get lineCap() { return this.state.lineCap; }
  set lineCap(v) { this.state.lineCap = v; }
  get font() { return this.state.font; }
  set font(v) { this.state.font = v; }
  get textAlign() { return this.state.textAlign; }
  set textAlign(v) { this.state.textAlign = v; }
  get textBaseline() { return this.state.textBaseline; }
  set textBaseline(v) { this.state.textBaseline = v; }

  // ------------------------------------------------------------- paths

  beginPath() { this.path = []; }
  moveTo(x, y) { this.path.push(`M${number(x)} ${number(y)}`); }
  lineTo(x, y) { this.path.push(`L${number(x)} ${number(y)}`); }
  closePath() { this.path.push('Z'); }

  rect(x, y, w, h) {
    this.path.push(`M${number(x)} ${number(y)}h${number(w)}v${number(h)}h${number(-w)}Z`);
  }

  // Whole circles only, as the figure draws them.
  arc(x, y, r) {
    this.path.push(`M${number(x + r)} ${number(y)}A${number(r)} ${number(r)} 0 1 0 ` +
                   `${number(x - r)} ${number(y)}A${number(r)} ${number(r)} 0 1 0 ` +
                   `${number(x + r)} ${number(y)}Z`);
  }

  fill() { this.element('path', {d: this.path.join('')}, this.paint('fill')); }
  stroke() { this.element('path', {d: this.path.join(''), fill: 'none'}, this.paint('stroke')); }

  clip() {
    const id = `clip${++this.ids}`;
    this.defs.push(`<clipPath id="${id}"><path d="${this.path.join('')}"` +
                   `${this.transformAttribute()}/></clipPath>`);
    this.body.push(`<g clip-path="url(#${id})">`);
    this.state.groups += 1;
  }

  fillRect(x, y, w, h) {
    this.element('rect', {x: number(x), y: number(y), width: number(w), height: number(h)},
                 this.paint('fill'));
  }

  strokeRect(x, y, w, h) {
    this.element('rect', {x: number(x), y: number(y), width: number(w), height: number(h),
                          fill: 'none'}, this.paint('stroke'));
  }

  // ---------------------------------------------------------------- text

  fillText(text, x, y) {
    const [, weight, size, family] = /^(bold )?([\d.]+)px (.*)$/.exec(this.state.font) ||
                                     [null, '', '10', 'sans-serif'];
    const anchor = {left: 'start', start: 'start', right: 'end', end: 'end', center: 'middle'};
    const attributes = {x: number(x), y: number(y), 'font-size': size, 'font-family': family,
                        'text-anchor': anchor[this.state.textAlign] || 'start'};
    if (weight) attributes['font-weight'] = 'bold';
    if (this.state.textBaseline === 'middle') attributes['dominant-baseline'] = 'central';
    this.element('text', attributes, this.paint('fill'), xmlEscaped(text));
  }

  // ------------------------------------------------------------- images

  // drawImage(source, sx, sy, sw, sh, dx, dy, dw, dh): the source's part
  // through a viewport of its own, its pixels kept sharp.
  drawImage(source, sx, sy, sw, sh, dx, dy, dw, dh) {
    let href = this.images.get(source);
    if (!href) this.images.set(source, href = this.encodeImage(source));
    this.body.push(`<g${this.transformAttribute()}><svg x="${number(dx)}" y="${number(dy)}" ` +
                   `width="${number(dw)}" height="${number(dh)}" ` +
                   `viewBox="${number(sx)} ${number(sy)} ${number(sw)} ${number(sh)}" ` +
                   `preserveAspectRatio="none"><image width="${source.width}" ` +
                   `height="${source.height}" href="${xmlEscaped(href)}" ` +
                   `style="image-rendering:pixelated" preserveAspectRatio="none"/></svg></g>`);
  }

  createLinearGradient(x0, y0, x1, y1) {
    const id = `ramp${++this.ids}`;
    const stops = [];
    const context = this;
    return {
      id,
      addColorStop(offset, colour) { stops.push([offset, colour]); },
      // Written once, when something is painted with it.
      define() {
        context.defs.push(`<linearGradient id="${id}" gradientUnits="userSpaceOnUse" ` +
                          `x1="${number(x0)}" y1="${number(y0)}" x2="${number(x1)}" ` +
                          `y2="${number(y1)}">` + stops.map(([offset, colour]) =>
                              `<stop offset="${offset}" stop-color="${xmlEscaped(colour)}"/>`).join('') +
                          '</linearGradient>');
        this.define = () => {};
      },
    };
  }

  // ------------------------------------------------------------- output

  paint(kind) {
    const style = kind === 'fill' ? this.state.fillStyle : this.state.strokeStyle;
    let colour = style;
    if (typeof style === 'object') {
      style.define();
      colour = `url(#${style.id})`;
    }
    if (kind === 'fill') return {fill: colour};
    const attributes = {stroke: colour, 'stroke-width': number(this.state.lineWidth)};
    if (this.state.lineCap !== 'butt') attributes['stroke-linecap'] = this.state.lineCap;
    if (this.state.dash.length > 0) attributes['stroke-dasharray'] = this.state.dash.join(' ');
    return attributes;
  }

  transformAttribute() {
    const m = this.state.matrix;
    if (m[0] === 1 && m[1] === 0 && m[2] === 0 && m[3] === 1 && m[4] === 0 && m[5] === 0) return '';
    return ` transform="matrix(${m.map(number).join(' ')})"`;
  }

  element(name, ...parts) {
    const text = parts.length > 0 && typeof parts[parts.length - 1] === 'string' ? parts.pop() : null;
    const attributes = Object.assign({}, ...parts);
    const written = Object.entries(attributes)
                        .map(([key, value]) => ` ${key}="${xmlEscaped(value)}"`).join('');
    this.body.push(`<${name}${written}${this.transformAttribute()}` +
                   (text === null ? '/>' : `>${text}</${name}>`));
  }

  // The whole document.
  document() {
    let open = '';
    for (let k = 0; k < this.state.groups; ++k) open += '</g>';
    return '<?xml version="1.0" encoding="UTF-8"?>\n' +
           `<svg xmlns="http://www.w3.org/2000/svg" width="${number(this.width)}" ` +
           `height="${number(this.height)}" viewBox="0 0 ${number(this.width)} ${number(this.height)}">\n` +
           `<defs>${this.defs.join('\n')}</defs>\n${this.body.join('\n')}${open}\n</svg>\n`;
  }
}
