#!/usr/bin/env node
// Second oracle for the regular-expression engine's conformance table: runs every row through
// node's RegExp (non-unicode mode) and prints the rows where node disagrees with the table.
//
//   QM_REGEXP_TABLE_JSON=/tmp/rows.json build/native/lib/qm_condition_tests \
//       --gtest_filter=RegExpConformance.WritesTheTable
//   node tools/regexp_oracle.js /tmp/rows.json
//
// Known differences of node (reported, not failures): it accepts lookbehind and named
// groups, reads "{-1}" and "\p{...}" as literal text, and its \s also takes U+00A0, U+3000
// and U+FEFF.
'use strict';
const fs = require('fs');

const rows = JSON.parse(fs.readFileSync(process.argv[2] || '/dev/stdin', 'utf8'));
let disagreements = 0;
for (const row of rows) {
  const flags = (row.flags.includes('g') ? 'g' : '') + (row.flags.includes('i') ? 'i' : '');
  let got;
  try {
    const re = new RegExp(row.pattern, flags);
    const test = new RegExp(row.pattern, flags.replace('g', '')).test(row.subject);
    const matches = [];
    if (flags.includes('g')) {
      for (const m of row.subject.matchAll(re)) matches.push(m);
    } else {
      const m = re.exec(row.subject);
      if (m) matches.push(m);
    }
    got = {
      error: 0,
      test,
      matches: matches.map((m) => ({
        index: m.index,
        value: m[0],
        subs: m.slice(1).map((s) => (s === undefined ? null : s)),
      })),
    };
    if (row.replacement !== null) got.replaced = row.subject.replace(re, row.replacement);
  } catch (e) {
    got = { error: 5017 };
  }
  const want = { error: row.error };
  if (!row.error) {
    want.test = row.test;
    want.matches = row.matches;
    if (row.replacement !== null) want.replaced = row.replaced;
  }
  // Rows that leave submatches unchecked compare positions and values only.
  if (!row.error && !got.error) {
    got.matches.forEach((m, k) => {
      if (want.matches[k] && want.matches[k].subs === undefined) delete m.subs;
    });
  }
  const a = JSON.stringify(want), b = JSON.stringify(got);
  if (a !== b) {
    disagreements++;
    console.log(`${row.name}: /${row.pattern}/${row.flags}\n  table: ${a}\n  node:  ${b}`);
  }
}
console.log(`${rows.length} rows, ${disagreements} where node disagrees`);
