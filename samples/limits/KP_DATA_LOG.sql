-- The measured data of the control-limit sample: four lots of five values on 2026-07-14 and one
-- lot on the next day, outside the sample's period.
create table KP_DATA_LOG (PTIME timestamp, LOT varchar(14), DATA1 real, DATA2 real, DATA3 real, DATA4 real, DATA5 real);
insert into KP_DATA_LOG values ('2026-07-14 08:00:00', 'L1', 10, 11, 12, 13, 14);
insert into KP_DATA_LOG values ('2026-07-14 10:00:00', 'L2', 11, 12, 12, 13, 12);
insert into KP_DATA_LOG values ('2026-07-14 12:00:00', 'L3', 9, 10, 11, 12, 13);
insert into KP_DATA_LOG values ('2026-07-14 14:00:00', 'L4', 12, 13, 14, 15, 11);
insert into KP_DATA_LOG values ('2026-07-15 08:00:00', 'L5', 40, 41, 42, 43, 44);
