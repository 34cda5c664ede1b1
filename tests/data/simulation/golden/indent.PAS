Library ST1;
 
USES MATH, SysUtils, taviLib;
 
CONST NMAX = 1024;
      RLS_STOPPED = -1;
      RLS_INIT  =  0;
      RLS_EVENT   =  1;
      RLS_FINISH  =  2;
 
TYPE TTAB_DATA_PARAM  = array[1..NMAX] of DOUBLE;
 
VAR  FEG : DOUBLE;
     x : DOUBLE;
     Acquisition_x : INTEGER;
     Nouveau_x : INTEGER;
     i : INTEGER;
     Nouveau_i : INTEGER;
     Acquisition_i : INTEGER;
     y : DOUBLE;
     Nouveau_y : INTEGER;
     Acquisition_y : INTEGER;
     TEMPS : DOUBLE;
 
PROCEDURE INIT(VAR Index:integer;
               VAR TAB_DATA:TTAB_DATA_PARAM;
               VAR TAB_PARAM:TTAB_DATA_PARAM;
               VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
FEG := 1000;
Acquisition_x := 1;
Acquisition_i := 1;
Acquisition_y := 1;
REALTIME_LOOP_STATE := RLS_EVENT;
 
END;
 
PROCEDURE EVENT(VAR Index:integer;
                VAR TAB_DATA:TTAB_DATA_PARAM;
                VAR TAB_PARAM:TTAB_DATA_PARAM;
                VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
Temps := (INDEX-1)/FEG;
 
Nouveau_x := 0;
IF (index = Acquisition_x) THEN BEGIN
   x := TAB_DATA[1];
   acquisition_x := acquisition_x+1;
   Nouveau_x := 1;
END;

Nouveau_i := 0;
IF (index = acquisition_i) THEN BEGIN
   acquisition_i := acquisition_i+1;
   Nouveau_i := 1;
END;

Nouveau_y := 0;
IF (index = acquisition_y) THEN BEGIN
   acquisition_y := acquisition_y+1;
   Nouveau_y := 1;
END;


y := 2 * x;
   
   y := 2 * x;
   

i:=1;WHILE i <= 3 DO BEGIN
   IF (x>0) THEN BEGIN
      IF (y<5) THEN BEGIN
         y := 2 * x;
      END;
   END;
i := SUCC(i);END;
REPEAT
   y := 2 * y;
UNTIL (y>10);
IF (nouveau_i = 1) THEN BEGIN
   TAB_DATA[2] := i;
END;

IF (nouveau_y = 1) THEN BEGIN
   TAB_DATA[3] := y;
END;

END;
 
PROCEDURE FINISH(VAR Index:integer;
                 VAR TAB_DATA:TTAB_DATA_PARAM;
                 VAR TAB_PARAM:TTAB_DATA_PARAM;
                 VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
REALTIME_LOOP_STATE := RLS_STOPPED;
 
END;
 
EXPORTS INIT,EVENT,FINISH;
BEGIN
END.
