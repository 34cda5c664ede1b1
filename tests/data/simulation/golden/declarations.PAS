Library ST1;
 
USES MATH, SysUtils, taviLib;
 
CONST NMAX = 1024;
      RLS_STOPPED = -1;
      RLS_INIT  =  0;
      RLS_EVENT   =  1;
      RLS_FINISH  =  2;
 
TYPE TTAB_DATA_PARAM  = array[1..NMAX] of DOUBLE;
 
VAR  FEG : DOUBLE;
     Compte : INTEGER;
     Nouveau_Compte : INTEGER;
     Acquisition_Compte : INTEGER;
     Appels : INTEGER;
     TEMPS : DOUBLE;
 
PROCEDURE INIT(VAR Index:integer;
               VAR TAB_DATA:TTAB_DATA_PARAM;
               VAR TAB_PARAM:TTAB_DATA_PARAM;
               VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
FEG := 1000;
Acquisition_Compte := 1;
REALTIME_LOOP_STATE := RLS_EVENT;
 
Appels := 0;
Appels := 0;
END;
 
PROCEDURE EVENT(VAR Index:integer;
                VAR TAB_DATA:TTAB_DATA_PARAM;
                VAR TAB_PARAM:TTAB_DATA_PARAM;
                VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
Temps := (INDEX-1)/FEG;
 
Nouveau_Compte := 0;
IF (index = acquisition_Compte) THEN BEGIN
   acquisition_Compte := acquisition_Compte+1;
   Nouveau_Compte := 1;
END;


Appels := Appels + 1;
Compte := Appels;
Appels := Appels + 1;
Compte := Appels;

IF (nouveau_Compte = 1) THEN BEGIN
   TAB_DATA[1] := Compte;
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
