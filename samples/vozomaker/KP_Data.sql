-- The table of the demo-data generator's database (KspcVozoMaker.db, made from this file by the build
-- beside the program): the generator empties it and fills it with 10,000 hourly rows; the four
-- demo documents beside it read it.
create table if not exists KP_Data (
    PTIME timestamp,
    LOT varchar(20),
    ITEM varchar(20),
    DATA1 double, DATA2 double, DATA3 double, DATA4 double, DATA5 double,
    CNT double,
    NP double,
    N double,
    NML_D1 double,
    NML_D2 double
);
