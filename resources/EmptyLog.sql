-- The empty logbook. Readers take logbook columns by position, so the order
-- of the columns below is part of the file format and must never change.
CREATE TABLE logbook (
  id INTEGER PRIMARY KEY,
  date VARCHAR,
  time VARCHAR,
  callsign VARCHAR,
  band VARCHAR,
  qrg REAL,
  mode VARCHAR,
  rsttx VARCHAR,
  rstrx VARCHAR,
  qsl VARCHAR,
  lotwqsl VARCHAR,
  eqsl VARCHAR,
  dxcc VARCHAR,
  cq VARCHAR,
  itu VARCHAR,
  cnt VARCHAR,
  state VARCHAR,
  note VARCHAR,
  locator VARCHAR,
  manager VARCHAR,
  qslindate VARCHAR,
  qsloutdate VARCHAR,
  datetime VARCHAR,
  iota VARCHAR,
  satname VARCHAR,
  satmode VARCHAR,
  satrxband VARCHAR,
  power VARCHAR,
  dxccadif INTEGER,
  name VARCHAR,
  qth VARCHAR,
  prefix VARCHAR,
  county VARCHAR,
  clublog VARCHAR,
  arrlcredit INTEGER,
  user_1 VARCHAR,
  user_2 VARCHAR,
  user_3 VARCHAR,
  user_4 VARCHAR,
  credits VARCHAR,
  iotacredits VARCHAR
);
CREATE TABLE prefs (
  entry VARCHAR UNIQUE,
  value VARCHAR
);
CREATE TABLE dxlist (
  dxcc VARCHAR,
  info VARCHAR,
  dxccadif INTEGER UNIQUE
);
CREATE TABLE data (
  id INTEGER PRIMARY KEY,
  callsign VARCHAR,
  name VARCHAR,
  data BLOB,
  type VARCHAR,
  datetime VARCHAR
);
CREATE INDEX IF NOT EXISTS logbook_callsign ON logbook (callsign);
CREATE INDEX IF NOT EXISTS logbook_datetime ON logbook (datetime);
CREATE INDEX IF NOT EXISTS logbook_dxccadif ON logbook (dxccadif);
INSERT INTO prefs (entry, value) VALUES ('appname', 'Tavrikon');
INSERT INTO prefs (entry, value) VALUES ('dbversion', '4');
INSERT INTO prefs (entry, value) VALUES ('countyUpdate2017', 'Done');
INSERT INTO prefs (entry, value) VALUES ('ItuUpdateCe2019', 'Done');
INSERT INTO prefs (entry, value) VALUES ('ItuUpdateCp2019', 'Done');
INSERT INTO prefs (entry, value) VALUES ('ItuUpdateTI9', 'Done');
INSERT INTO prefs (entry, value) VALUES ('CountyUpdate2022', 'Done');
INSERT INTO prefs (entry, value) VALUES ('DxUpdate_2020_1', 'Okay');
