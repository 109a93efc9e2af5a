-- The hourly records of the record editor sample from the demo history ("plant", one row a minute
-- for the day before now), with timestamps as the editor reads record times: every hour from the
-- start of yesterday to now, an hour that the history does not reach back to taking the values of
-- the same hour today.
drop table if exists plant_hourly;
create table plant_hourly(TIME timestamp primary key, Tank1_Level real, Tank2_Level real, Boiler_Pressure real,
                          HX_Outlet real);
with recursive h(t) as (
    select datetime('now', 'localtime', 'start of day', '-1 day')
    union all
    select datetime(t, '+1 hour') from h where t < datetime('now', 'localtime', '-1 hour'))
insert into plant_hourly
select h.t, round(coalesce(p.Tank1_Level, q.Tank1_Level), 1), round(coalesce(p.Tank2_Level, q.Tank2_Level), 1),
       round(coalesce(p.Boiler_Pressure, q.Boiler_Pressure), 2), round(coalesce(p.HX_Outlet, q.HX_Outlet), 1)
from h left join plant p on p.ts = h.t left join plant q on q.ts = datetime(h.t, '+1 day')
where coalesce(p.ts, q.ts) is not null;
