#!/usr/bin/env node
// Converts the Natural Earth TopoJSON files of the npm package world-atlas
// into the compact base map the map widget reads (resources/maps/world.tvkmap).
//
//   cd /tmp && npm install world-atlas@2.0.2
//   node tools/mapdata/world-atlas-to-tvkmap.js /tmp/node_modules/world-atlas resources/maps/world.tvkmap
//
// File layout (little-endian):
//   "TVKMAP01"                      magic
//   u32 layerCount
//   per layer: u8 kind (1 filled land rings, 2 border lines), u8 detail (0 coarse, 1 fine),
//              u32 partCount, then per part: u32 pointCount, pointCount × (i16 lon, i16 lat)
//   lon = round(lonDeg × 32767 / 180), lat = round(latDeg × 32767 / 90)
'use strict';
const fs = require('fs');
const path = require('path');

function decodeArcs(topo) {
  const [sx, sy] = topo.transform.scale;
  const [tx, ty] = topo.transform.translate;
  return topo.arcs.map(arc => {
    let x = 0, y = 0;
    return arc.map(([dx, dy]) => { x += dx; y += dy; return [x * sx + tx, y * sy + ty]; });
  });
}

// A ring from its arc indices; a negative index ~i means arc i reversed.
function ring(arcs, indices) {
  const out = [];
  for (const i of indices) {
    const a = i < 0 ? arcs[~i].slice().reverse() : arcs[i];
    a.forEach((p, k) => { if (k > 0 || out.length === 0) out.push(p); });
  }
  return out;
}

// Longitudes made continuous along the ring (no step of more than 180°).
function unwrap(points) {
  const out = [points[0].slice()];
  for (let k = 1; k < points.length; k++) {
    let lon = points[k][0];
    const prev = out[k - 1][0];
    while (lon - prev > 180) lon -= 360;
    while (lon - prev < -180) lon += 360;
    out.push([lon, points[k][1]]);
  }
  return out;
}

// Sutherland-Hodgman against one vertical edge.
function clipX(ring, edge, keepBelow) {
  const inside = p => (keepBelow ? p[0] <= edge : p[0] >= edge);
  const out = [];
  for (let k = 0; k < ring.length; k++) {
    const cur = ring[k], prev = ring[(k + ring.length - 1) % ring.length];
    if (inside(cur) !== inside(prev)) {
      const t = (edge - prev[0]) / (cur[0] - prev[0]);
      out.push([edge, prev[1] + (cur[1] - prev[1]) * t]);
    }
    if (inside(cur)) out.push(cur);
  }
  return out;
}

// Natural Earth's merged land has rings that step over the 180° meridian
// (Chukotka, Wrangel Island, Fiji) and Antarctica, which goes round the pole.
// Each ring is made continuous, a ring round a pole is closed over that pole,
// and the result is cut into the pieces that lie within −180 … 180.
function cutAtAntimeridian(ring) {
  let u = unwrap(ring);
  const net = u[u.length - 1][0] - u[0][0];
  if (Math.abs(net) > 180) {
    const meanLat = u.reduce((s, p) => s + p[1], 0) / u.length;
    const pole = meanLat < 0 ? -90 : 90;
    u = u.concat([[u[u.length - 1][0], pole], [u[0][0], pole]]);
  }
  const lons = u.map(p => p[0]);
  const min = Math.min(...lons), max = Math.max(...lons);
  if (min >= -180 && max <= 180) return [u];
  const pieces = [];
  for (const shift of [-720, -360, 0, 360, 720]) {
    if (max + shift <= -180 || min + shift >= 180) continue;
    let r = u.map(([x, y]) => [x + shift, y]);
    r = clipX(clipX(r, -180, false), 180, true);
    if (r.length >= 3) pieces.push(r);
  }
  return pieces;
}

function landRings(topo) {
  const arcs = decodeArcs(topo);
  const rings = [];
  const geom = g => {
    if (g.type === 'Polygon') g.arcs.forEach(r => rings.push(ring(arcs, r)));
    else if (g.type === 'MultiPolygon') g.arcs.forEach(p => p.forEach(r => rings.push(ring(arcs, r))));
    else if (g.type === 'GeometryCollection') g.geometries.forEach(geom);
  };
  geom(topo.objects.land);
  return rings.flatMap(cutAtAntimeridian);
}

// Arcs shared by two countries: the borders between them (coasts are drawn with the land).
function borderLines(topo) {
  const arcs = decodeArcs(topo);
  const owners = new Map();
  topo.objects.countries.geometries.forEach((g, gi) => {
    const visit = idx => { const a = idx < 0 ? ~idx : idx; if (!owners.has(a)) owners.set(a, new Set()); owners.get(a).add(gi); };
    if (g.type === 'Polygon') g.arcs.forEach(r => r.forEach(visit));
    else if (g.type === 'MultiPolygon') g.arcs.forEach(p => p.forEach(r => r.forEach(visit)));
  });
  const lines = [];
  for (const [a, set] of owners) if (set.size > 1) lines.push(arcs[a]);
  // A border that steps over the 180° meridian is drawn as two lines.
  return lines.flatMap(line => {
    const parts = [[line[0]]];
    for (let k = 1; k < line.length; k++) {
      if (Math.abs(line[k][0] - line[k - 1][0]) > 180) parts.push([]);
      parts[parts.length - 1].push(line[k]);
    }
    return parts.filter(p => p.length >= 2);
  });
}

function main() {
  const [src, dst] = process.argv.slice(2);
  if (!src || !dst) { console.error('usage: world-atlas-to-tvkmap.js <world-atlas folder> <output file>'); process.exit(2); }
  const read = f => JSON.parse(fs.readFileSync(path.join(src, f), 'utf8'));
  const layers = [
    { kind: 1, detail: 0, parts: landRings(read('land-110m.json')) },
    { kind: 2, detail: 0, parts: borderLines(read('countries-110m.json')) },
    { kind: 1, detail: 1, parts: landRings(read('land-50m.json')) },
    { kind: 2, detail: 1, parts: borderLines(read('countries-50m.json')) },
  ];
  const chunks = [Buffer.from('TVKMAP01', 'ascii')];
  const u32 = v => { const b = Buffer.alloc(4); b.writeUInt32LE(v); return b; };
  const q = (v, lim) => Math.max(-32767, Math.min(32767, Math.round(v * 32767 / lim)));
  chunks.push(u32(layers.length));
  for (const l of layers) {
    chunks.push(Buffer.from([l.kind, l.detail]));
    chunks.push(u32(l.parts.length));
    for (const p of l.parts) {
      chunks.push(u32(p.length));
      const b = Buffer.alloc(p.length * 4);
      p.forEach(([x, y], i) => { b.writeInt16LE(q(x, 180), i * 4); b.writeInt16LE(q(y, 90), i * 4 + 2); });
      chunks.push(b);
    }
  }
  const tmp = dst + '.tmp';
  fs.writeFileSync(tmp, Buffer.concat(chunks));
  fs.renameSync(tmp, dst);
  layers.forEach(l => console.log(`kind ${l.kind} detail ${l.detail}: ${l.parts.length} parts, ${l.parts.reduce((s, p) => s + p.length, 0)} points`));
}

main();
