-- The measured data of the control-limit sample: four lots of five values on 2026-07-14 and one
-- lot on the next day, outside the sample's period.
create table KP_DATA_LOG (PTIME timestamp, LOT varchar(14), DATA1 real, DATA2 real, DATA3 real, DATA4 real, DATA5 real);
insert into KP_DATA_LOG values ('2026-07-14 08:00:00', 'L1', 10, 11, 12, 13, 14);
insert into KP_DATA_LOG values ('2026-07-14 10:00:00', 'L2', 11, 12, 12, 13, 12);
insert into KP_DATA_LOG values ('2026-07-14 12:00:00', 'L3', 9, 10, 11, 12, 13);
insert into KP_DATA_LOG values ('2026-07-14 14:00:00', 'L4', 12, 13, 14, 15, 11);
insert into KP_DATA_LOG values ('2026-07-15 08:00:00', 'L5', 40, 41, 42, 43, 44);
-- The control-line table the tool writes, as its settings dialog creates it.
create table KP_StaticLine (ID FLOAT, PTIME DATETIME, NAME varchar(14), CMT varchar(14), XUCL FLOAT, XLCL FLOAT,
    XCL FLOAT, RSUCL FLOAT, RSLCL FLOAT, RSCL FLOAT, P1 varchar(14), P2 varchar(14), P3 varchar(14), P4 varchar(14),
    P5 varchar(14), P6 varchar(14), P7 varchar(14), P8 varchar(14), P9 varchar(14), P10 varchar(14));
create unique index KP_StaticLine_IDX on KP_StaticLine( ID );
