-- What the PostgreSQL dialect's translations call beyond orafce. Runs in a transaction of its
-- own when a database is set up; every statement may run again.

CREATE EXTENSION IF NOT EXISTS orafce;

-- Oracle's date arithmetic where a value is a plain timestamp (what TRUNC and date +/- n give
-- back): n days, fractions included.
-- Whole-number variants too, so that `timestamp + 1` has one exact match.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['numeric', 'integer', 'bigint'] LOOP
        EXECUTE format('CREATE OR REPLACE FUNCTION public.korva_add_days(d timestamp, n %s) '
                       'RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE '
                       'AS $f$ SELECT d + n * interval ''1 day'' $f$', t);
        EXECUTE format('CREATE OR REPLACE FUNCTION public.korva_subtract_days(d timestamp, n %s) '
                       'RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE '
                       'AS $f$ SELECT d - n * interval ''1 day'' $f$', t);
    END LOOP;
END
$$;

-- date - date is an interval here; compared with a number it counts days, as in Oracle.
CREATE OR REPLACE FUNCTION public.korva_days(i interval) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT extract(epoch FROM i) / 86400 $$;
CREATE OR REPLACE FUNCTION public.korva_interval_lt(i interval, n numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public.korva_days(i) < n $$;
CREATE OR REPLACE FUNCTION public.korva_interval_le(i interval, n numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public.korva_days(i) <= n $$;
CREATE OR REPLACE FUNCTION public.korva_interval_gt(i interval, n numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public.korva_days(i) > n $$;
CREATE OR REPLACE FUNCTION public.korva_interval_ge(i interval, n numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public.korva_days(i) >= n $$;
CREATE OR REPLACE FUNCTION public.korva_interval_eq(i interval, n numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public.korva_days(i) = n $$;
CREATE OR REPLACE FUNCTION public.korva_interval_ne(i interval, n numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT public.korva_days(i) <> n $$;

DO $$
DECLARE
    op record;
BEGIN
    FOR op IN SELECT * FROM (VALUES
        ('+', 'timestamp', 'numeric', 'public.korva_add_days'),
        ('-', 'timestamp', 'numeric', 'public.korva_subtract_days'),
        ('+', 'timestamp', 'integer', 'public.korva_add_days'),
        ('-', 'timestamp', 'integer', 'public.korva_subtract_days'),
        ('+', 'timestamp', 'bigint', 'public.korva_add_days'),
        ('-', 'timestamp', 'bigint', 'public.korva_subtract_days'),
        ('<', 'interval', 'numeric', 'public.korva_interval_lt'),
        ('<=', 'interval', 'numeric', 'public.korva_interval_le'),
        ('>', 'interval', 'numeric', 'public.korva_interval_gt'),
        ('>=', 'interval', 'numeric', 'public.korva_interval_ge'),
        ('=', 'interval', 'numeric', 'public.korva_interval_eq'),
        ('<>', 'interval', 'numeric', 'public.korva_interval_ne')) AS o(name, l, r, f)
    LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_operator
                        WHERE oprname = op.name AND oprnamespace = 'public'::regnamespace
                          AND oprleft = op.l::regtype AND oprright = op.r::regtype) THEN
            EXECUTE format('CREATE OPERATOR public.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = %s)',
                           op.name, op.l, op.r, op.f);
        END IF;
    END LOOP;
END
$$;

-- Oracle turns a number into text where text is wanted: UPPER and LOWER of a number, and a
-- number matched with LIKE (the search and filter dialogs build both for any column).
CREATE OR REPLACE FUNCTION public.upper(n numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT n::text $$;
CREATE OR REPLACE FUNCTION public.lower(n numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT n::text $$;
CREATE OR REPLACE FUNCTION public.korva_numeric_like(n numeric, pattern text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT n::text LIKE pattern $$;
CREATE OR REPLACE FUNCTION public.korva_numeric_not_like(n numeric, pattern text)
    RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT n::text NOT LIKE pattern $$;
DO $$
DECLARE
    op record;
BEGIN
    FOR op IN SELECT * FROM (VALUES
        ('~~', 'public.korva_numeric_like'),
        ('!~~', 'public.korva_numeric_not_like')) AS o(name, f)
    LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_operator
                        WHERE oprname = op.name AND oprnamespace = 'public'::regnamespace
                          AND oprleft = 'numeric'::regtype AND oprright = 'text'::regtype) THEN
            EXECUTE format('CREATE OPERATOR public.%s (LEFTARG = numeric, RIGHTARG = text, '
                           'FUNCTION = %s)', op.name, op.f);
        END IF;
    END LOOP;
END
$$;

-- NEXT_DAY with the day named in Portuguese or English, whole or abbreviated.
CREATE OR REPLACE FUNCTION public.korva_next_day(d timestamp, dia text) RETURNS timestamp
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    name text := translate(upper(trim(dia)), 'ÁÂÃÀÉÊÍÓÔÕÚÇ', 'AAAAEEIOOOUC');
    wanted int;
BEGIN
    IF d IS NULL OR dia IS NULL THEN
        RETURN NULL;
    END IF;
    wanted := CASE
        WHEN name LIKE 'DOM%' OR name LIKE 'SUN%' THEN 0
        WHEN name LIKE 'SEG%' OR name LIKE 'MON%' THEN 1
        WHEN name LIKE 'TER%' OR name LIKE 'TUE%' THEN 2
        WHEN name LIKE 'QUA%' OR name LIKE 'WED%' THEN 3
        WHEN name LIKE 'QUI%' OR name LIKE 'THU%' THEN 4
        WHEN name LIKE 'SEX%' OR name LIKE 'FRI%' THEN 5
        WHEN name LIKE 'SAB%' OR name LIKE 'SAT%' THEN 6
    END;
    IF wanted IS NULL THEN
        RAISE EXCEPTION 'ORA-01846: not a valid day of the week: %', dia;
    END IF;
    RETURN d + ((wanted - extract(dow FROM d)::int + 6) % 7 + 1) * interval '1 day';
END
$$;

-- Oracle's catalog of triggers, for the few statements that ask whether one is there.
CREATE OR REPLACE VIEW public.korva_all_triggers AS
SELECT upper(n.nspname::text) AS owner,
       upper(t.tgname::text) AS trigger_name,
       upper(n.nspname::text) AS table_owner,
       upper(c.relname::text) AS table_name,
       CASE WHEN t.tgenabled = 'D' THEN 'DISABLED' ELSE 'ENABLED' END AS status
  FROM pg_trigger t
  JOIN pg_class c ON c.oid = t.tgrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE NOT t.tgisinternal;
GRANT SELECT ON public.korva_all_triggers TO PUBLIC;
