// Writes what a JavaScript engine gives for numbers and lists: String(x) of a table of
// doubles and join(",") of JSON lists. The library's JSON members give these texts without
// an engine; comlib's tests hold them to this file.
//
//   node tools/js_text_oracle.js > comlib/testdata/js_text_oracle.txt
//
// Lines: "number <TAB> 16 hex digits of the double's bits <TAB> String(x)" and
// "list <TAB> JSON text <TAB> String(JSON.parse(text))".
'use strict';

const numbers = [
  0, -0, 1, -1, 0.1, 0.2, 0.30000000000000004, 1 / 3, 2 / 3, 1.5, -2.75, 100, 123456789,
  2147483647, 2147483648, -2147483648, 4294967296, 1e15, 123456789012345680, 1e20, 1e21,
  1.5e21, 1.2345e22, 9007199254740991, 9007199254740993, 1e-6, 1.5e-6, 1e-7, 1.2345e-7,
  0.000001, 0.0000012, 5e-324, 1.7976931348623157e308, 2.2250738585072014e-308, 1e100,
  123.456, 0.1 + 0.2, 1 / 7, 22 / 7, 3.14159, 1e-5, 12345.6789e-3, 4.35, 0.035, 1e300 * 10,
];

const out = [];
const buf = Buffer.alloc(8);
for (const x of numbers) {
  if (!Number.isFinite(x)) continue;
  buf.writeDoubleBE(x);
  out.push(['number', buf.toString('hex'), String(x)].join('\t'));
}

const lists = [
  '[]',
  '[1,2,3]',
  '[1,"a",null,true,false]',
  '[[1,2],[3,[4,5]]]',
  '[{"a":1},{"b":2}]',
  '[1e21,1e-7,-0,0.1,123456789012]',
  '[[],[[]],""]',
  '["x,y",{"k":[1]}]',
];
for (const text of lists) out.push(['list', text, String(JSON.parse(text))].join('\t'));

process.stdout.write(out.join('\n') + '\n');
