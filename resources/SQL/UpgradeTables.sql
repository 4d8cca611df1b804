-- Run once when a dataset last opened by a program older than 1.4 is opened.
-- Every table is created or brought up to its current layout by its module before this
-- script runs, so the script only holds data fixes that such old datasets need. It must stay
-- safe to run on tables that are already current.
PRAGMA optimize;
