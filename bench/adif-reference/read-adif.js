// Times adif-parser-ts on an ADIF file: the same file the program's own
// reader is timed on (bench/compare_whole_reads.sh). Prints one line: records, MB/s.
'use strict';
const fs = require('fs');
const { AdifParser } = require('adif-parser-ts');

const path = process.argv[2];
const minSeconds = Number(process.argv[3] || 2);
const text = fs.readFileSync(path, 'utf8');
const bytes = Buffer.byteLength(text, 'utf8');
let records = 0;
let runs = 0;
const start = process.hrtime.bigint();
let elapsed = 0;
do {
  records = AdifParser.parseAdi(text).records.length;
  runs += 1;
  elapsed = Number(process.hrtime.bigint() - start) / 1e9;
} while (elapsed < minSeconds);
const perRun = elapsed / runs;
console.log(`adif-parser-ts 0.7.7: ${records} records, ${(perRun * 1000).toFixed(0)} ms a read, ` +
            `${(bytes / perRun / 1e6).toFixed(1)} MB/s (${runs} reads)`);
