// SPDX-License-Identifier: MIT
// The values embedded in the page, read back exactly: labels and trees
// come as JSON, values as deflated byte planes in base64. Also how the
// values are written out again, as the tool writes them.

// Each value is m * 10^e, its shortest decimal that reads back to the same
// double: the planes hold the zigzag-coded mantissa's eight bytes and the
// exponent's two bytes of every cell in turn.
const PLANES = 10;
const SPECIAL_EXPONENT = 32767;
const EXACT_POWERS = Array.from({length: 23}, (_, k) => Number('1e' + k));
const EXACT_MANTISSA = 2n ** 53n;

// m * 10^e correctly rounded (m a number or a BigInt): one exact
// operation on exact operands while both fit a double, else the decimal
// text's own reading.
function decimalValue(m, e) {
  if (e === SPECIAL_EXPONENT) return [NaN, Infinity, -Infinity, -0][m];
  if (typeof m === 'number' || (m < EXACT_MANTISSA && m > -EXACT_MANTISSA)) {
    const exact = Number(m);
    if (e >= 0 && e <= 22) return exact * EXACT_POWERS[e];
    if (e < 0 && e >= -22) return exact / EXACT_POWERS[-e];
  }
  return parseFloat(m.toString() + 'e' + e);
}

// The zigzag-coded mantissa of its low four bytes and its high four: a
// number while the high ones are 0 (every mantissa of 9 digits or fewer),
// else a BigInt.
function unzigzag(low, high) {
  if (high === 0) return low % 2 === 0 ? low / 2 : -(low + 1) / 2;
  const z = (BigInt(high) << 32n) | BigInt(low);
  return (z & 1n) ? -((z + 1n) >> 1n) : z >> 1n;
}

export async function inflate(base64) {
  // atob is several times faster than fetching a data: URL of this size.
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let k = 0; k < text.length; ++k) bytes[k] = text.charCodeAt(k);
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

export async function decodeValues(base64, count) {
  const planes = await inflate(base64);
  if (planes.length !== PLANES * count) throw new Error('the embedded values are damaged');
  const values = new Float64Array(count);
  const word = (first, k) => (planes[first * count + k] | (planes[(first + 1) * count + k] << 8) |
                              (planes[(first + 2) * count + k] << 16) |
                              (planes[(first + 3) * count + k] << 24)) >>> 0;
  for (let k = 0; k < count; ++k) {
    const m = unzigzag(word(0, k), word(4, k));
    const e = ((planes[8 * count + k] | (planes[9 * count + k] << 8)) << 16) >> 16;
    values[k] = decimalValue(m, e);
  }
  return values;
}

// The numbers' texts, one per cell in the values' order, kept as one string
// and where each begins; and the most characters one has.
export async function decodeNumbers(base64, count) {
  const text = new TextDecoder().decode(await inflate(base64));
  const begins = new Int32Array(count + 1);
  let k = 0, longest = 0, chars = 0;
  for (let at = 0; at < text.length; ++at) {
    const unit = text.charCodeAt(at);
    if (unit === 10) {
      if (k === count - 1) throw new Error('the embedded numbers are damaged');
      begins[++k] = at + 1;
      longest = Math.max(longest, chars);
      chars = 0;
    } else if (unit < 0xdc00 || unit > 0xdfff) {
      ++chars;  // the second half of a surrogate pair is not a character
    }
  }
  longest = Math.max(longest, chars, 1);
  if (k !== count - 1) throw new Error('the embedded numbers are damaged');
  begins[count] = text.length + 1;
  return {text, begins, longest, get: (i) => text.slice(begins[i], begins[i + 1] - 1)};
}

// Six significant digits as C's %.6g writes them: fixed notation for
// decimal exponents from -4 to 5, else d.ddddde±XX, trailing zeros dropped.
export function formatValue(v) {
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

// A value as the tool's CSV writer writes it: NA when missing, else the
// shortest text that reads back to the same double, in fixed notation
// unless scientific is shorter (fixed on a tie), as C++'s to_chars does.
export function csvNumber(v) {
  if (Number.isNaN(v)) return 'NA';
  if (!Number.isFinite(v)) return v > 0 ? 'inf' : '-inf';
  if (v === 0) return Object.is(v, -0) ? '-0' : '0';
  const sign = v < 0 ? '-' : '';
  const [mantissa, power] = Math.abs(v).toExponential().split('e');
  const digits = mantissa.replace('.', '');
  const d = digits.length;
  const x = Number(power);
  const exponent = String(Math.abs(x)).padStart(2, '0');
  const scientific = digits[0] + (d > 1 ? '.' + digits.slice(1) : '') +
                     (x < 0 ? 'e-' : 'e+') + exponent;
  let fixed;
  if (x >= d - 1) {
    // A whole number: fixed notation prints the double's exact digits.
    fixed = BigInt(Math.abs(v)).toString();
  } else if (x >= 0) {
    fixed = digits.slice(0, x + 1) + '.' + digits.slice(x + 1);
  } else {
    fixed = '0.' + '0'.repeat(-x - 1) + digits;
  }
  return sign + (scientific.length < fixed.length ? scientific : fixed);
}
