-- Run once when a dataset last opened by a program older than 1.5.0 is opened, after the
-- modules have created and upgraded their tables. Data changes for 1.5.0 go here; every
-- statement must be safe to run on tables that are already current.
PRAGMA optimize;
