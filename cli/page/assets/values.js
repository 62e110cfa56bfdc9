// SPDX-License-Identifier: MIT
// The interactive clustered heat map. The data come embedded in the page:
// labels and trees as JSON, values as deflated byte planes in base64. Every
// cut recomputes branch colours, cluster limits and rectangles by the same
// rules, in the same double arithmetic, as the heatclust library's entries.
'use strict';

// ---------------------------------------------------------------- values

// Each value is m * 10^e: the planes hold the zigzag-coded mantissa's three
// bytes and the exponent's two bytes of every cell in turn.
const SPECIAL_EXPONENT = 32767;
const EXACT_POWERS = Array.from({length: 23}, (_, k) => Number('1e' + k));

function decimalValue(m, e) {
  if (e === SPECIAL_EXPONENT) return m === 1 ? Infinity : m === 2 ? -Infinity : NaN;
  if (e >= 0 && e <= 22) return m * EXACT_POWERS[e];
  if (e < 0 && e >= -22) return m / EXACT_POWERS[-e];
  return parseFloat(m + 'e' + e);
}

async function inflate(base64) {
  // atob is several times faster than fetching a data: URL of this size.
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k);
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function decodeValues(base64, count) {
  const planes = await inflate(base64);
  if (planes.length !== 5 * count) throw new Error('the embedded values are damaged');
  const values = new Float64Array(count);
  for (let k = 0; k < count; ++k) {
    const z = planes[k] | (planes[count + k] << 8) | (planes[2 * count + k] << 16);
    const m = (z >>> 1) ^ -(z & 1);
    const e = ((planes[3 * count + k] | (planes[4 * count + k] << 8)) << 16) >> 16;
    values[k] = decimalValue(m, e);
  }
  return values;
}

// Six significant digits as C's %.6g writes them: fixed notation for
// decimal exponents from -4 to 5, else d.ddddde±XX, trailing zeros dropped.
function formatValue(v) {
  if (Number.isNaN(v)) return 'nan';
  if (!Number.isFinite(v)) return v > 0 ? 'inf' : '-inf';
  if (v === 0) return Object.is(v, -0) ? '-0' : '0';
  const trim = (text) => (text.includes('.') ? text.replace(/0+$/, '').replace(/\.$/, '') : text);
  const [mantissa, power] = v.toExponential(5).split('e');
  const exponent = Number(power);
  if (exponent < -4 || exponent >= 6) {
    const digits = String(Math.abs(exponent)).padStart(2, '0');
    return `${trim(mantissa)}e${exponent < 0 ? '-' : '+'}${digits}`;
  }
  return trim(v.toFixed(5 - exponent));
}

