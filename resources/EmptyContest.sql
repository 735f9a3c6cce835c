-- The empty contest log. Readers take logbook columns by position, so the
-- order of the columns below is part of the file format and must never
-- change. Absent texts are stored as "(null)"; datetime is UTC text
-- "yyyy-MM-dd HH:mm:ss" and sorts in time order.
CREATE TABLE logbook (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  datetime TEXT,
  callsign TEXT,
  band TEXT,
  qrg REAL,
  mode TEXT,
  rsttx TEXT,
  rstrx TEXT,
  num1tx TEXT,
  num2tx TEXT,
  num3tx TEXT,
  num1rx TEXT,
  num2rx TEXT,
  num3rx TEXT,
  m1 TEXT,
  m2 TEXT,
  m3 TEXT,
  pm1 TEXT,
  pm2 TEXT,
  pm3 TEXT,
  dxcc TEXT,
  cq TEXT,
  itu TEXT,
  cnt TEXT,
  note TEXT,
  locator TEXT,
  dxccadif INTEGER,
  prefix TEXT,
  p1 INTEGER DEFAULT 0,
  p2 INTEGER DEFAULT 0,
  vfoa REAL DEFAULT 0,
  vfob REAL DEFAULT 0,
  dupe INTEGER DEFAULT 0,
  op TEXT,
  stn TEXT,
  clublog TEXT,
  iota TEXT,
  lotw TEXT
);
CREATE TABLE prefs (
  entry TEXT UNIQUE,
  value TEXT
);
-- The dupe, multiplier and statistics queries of the contest modules.
CREATE INDEX IdxContestCallBand ON logbook (callsign, band);
CREATE INDEX IdxContestBandPm1 ON logbook (band, pm1);
CREATE INDEX IdxContestPm1 ON logbook (pm1);
CREATE INDEX IdxContestM1 ON logbook (m1);
CREATE INDEX IdxContestM2 ON logbook (m2);
CREATE INDEX IdxContestDatetimeId ON logbook (datetime, id);
CREATE INDEX IdxContestNum1tx ON logbook (num1tx);
