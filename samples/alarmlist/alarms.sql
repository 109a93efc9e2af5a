-- The SPC alarm log of the demo plant for the alarm list sample: control-chart alarms of the
-- boiler pressure and the heat exchanger over the last days, and p chart alarms of the
-- packaging line. scripts/register-controls loads it into the demo's spc.db (times relative to
-- now, so the list's default period of 30 days shows them).
drop table if exists SPC_ALARM;
create table SPC_ALARM (ID integer primary key, E_DATE timestamp, R_DATE timestamp, c_type varchar(4),
    ERROR_CODE integer, ERROR_CMT varchar(64), e_type integer, E_STR varchar(64), R_STR varchar(64),
    CONFIRM integer, TITLE varchar(64), UNIT varchar(16));
insert into SPC_ALARM (ID, E_DATE, c_type, ERROR_CODE, ERROR_CMT, e_type, E_STR, CONFIRM, TITLE, UNIT) values
    (1, datetime('now', 'localtime', '-9 days', '-3 hours'), 'x', 1, '管理限界外 (UCL)', 1, '', 0, 'ボイラ圧力', 'MPa'),
    (2, datetime('now', 'localtime', '-8 days', '-1 hours'), 'x', 2, '連 (中心線の片側に7点)', 1, '', 1, 'ボイラ圧力', 'MPa'),
    (3, datetime('now', 'localtime', '-6 days', '-5 hours'), 'r', 1, '管理限界外 (UCL)', 1, '', 0, 'ボイラ圧力', 'MPa'),
    (4, datetime('now', 'localtime', '-5 days', '-2 hours'), 'x', 3, '上昇 (7点連続)', 1, '', 0, '熱交換器出口', '℃'),
    (5, datetime('now', 'localtime', '-3 days', '-7 hours'), 's', 1, '管理限界外 (UCL)', 1, '', 1, '熱交換器出口', '℃'),
    (6, datetime('now', 'localtime', '-2 days', '-4 hours'), 'x', 1, '管理限界外 (LCL)', 1, '', 0, 'ボイラ圧力', 'MPa'),
    (7, datetime('now', 'localtime', '-1 days', '-6 hours'), 'p', 1, '管理限界外 (UCL)', 1, 'ロット24', 0, '包装不良率', '%'),
    (8, datetime('now', 'localtime', '-20 hours'), 'x', 4, '下降 (7点連続)', 1, '', 0, '熱交換器出口', '℃'),
    (9, datetime('now', 'localtime', '-6 hours'), 'x', 1, '管理限界外 (UCL)', 1, '', 0, 'ボイラ圧力', 'MPa'),
    (10, datetime('now', 'localtime', '-2 hours'), 'pn', 1, '管理限界外 (UCL)', 1, 'ロット31', 0, '包装不良数', '個');
-- The alarms that have gone back inside the limits.
update SPC_ALARM set R_DATE = datetime(E_DATE, '+40 minutes') where ID in (1, 2, 3, 5, 7);
