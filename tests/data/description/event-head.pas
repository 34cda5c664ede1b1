END;
 
PROCEDURE EVENT(VAR Index:integer;
                VAR TAB_DATA:TTAB_DATA_PARAM;
                VAR TAB_PARAM:TTAB_DATA_PARAM;
                VAR REALTIME_LOOP_STATE: integer);
BEGIN