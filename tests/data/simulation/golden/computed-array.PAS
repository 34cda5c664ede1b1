Library ST1;
 
USES MATH, SysUtils, taviLib;
 
CONST NMAX = 1024;
      RLS_STOPPED = -1;
      RLS_INIT  =  0;
      RLS_EVENT   =  1;
      RLS_FINISH  =  2;
 
TYPE TTAB_DATA_PARAM  = array[1..NMAX] of DOUBLE;
 
VAR  FEG : DOUBLE;
     E1 : DOUBLE;
     Acquisition_E1 : INTEGER;
     Nouveau_E1 : INTEGER;
     E2 : DOUBLE;
     Acquisition_E2 : INTEGER;
     Nouveau_E2 : INTEGER;
     E3 : DOUBLE;
     Acquisition_E3 : INTEGER;
     Nouveau_E3 : INTEGER;
     E4 : DOUBLE;
     Acquisition_E4 : INTEGER;
     Nouveau_E4 : INTEGER;
     E5 : DOUBLE;
     Acquisition_E5 : INTEGER;
     Nouveau_E5 : INTEGER;
     E6 : DOUBLE;
     Acquisition_E6 : INTEGER;
     Nouveau_E6 : INTEGER;
     E7 : DOUBLE;
     Acquisition_E7 : INTEGER;
     Nouveau_E7 : INTEGER;
     E8 : DOUBLE;
     Acquisition_E8 : INTEGER;
     Nouveau_E8 : INTEGER;
     Mesures : array[1..3] OF DOUBLE;
     Nouveau_Mesures : INTEGER;
     Acquisition_Mesures : INTEGER;
     Tableau : array[1..2] OF INTEGER;
     Nouveau_Tableau : INTEGER;
     Acquisition_Tableau : INTEGER;
     TEMPS : DOUBLE;
 
PROCEDURE INIT(VAR Index:integer;
               VAR TAB_DATA:TTAB_DATA_PARAM;
               VAR TAB_PARAM:TTAB_DATA_PARAM;
               VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
FEG := 1000;
Acquisition_E1 := 1;
Acquisition_E2 := 1;
Acquisition_E3 := 1;
Acquisition_E4 := 1;
Acquisition_E5 := 1;
Acquisition_E6 := 1;
Acquisition_E7 := 1;
Acquisition_E8 := 1;
Acquisition_Mesures := 1;
Acquisition_Tableau := 1;
REALTIME_LOOP_STATE := RLS_EVENT;
 
END;
 
PROCEDURE EVENT(VAR Index:integer;
                VAR TAB_DATA:TTAB_DATA_PARAM;
                VAR TAB_PARAM:TTAB_DATA_PARAM;
                VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
Temps := (INDEX-1)/FEG;
 
Nouveau_E1 := 0;
IF (index = Acquisition_E1) THEN BEGIN
   E1 := TAB_DATA[1];
   acquisition_E1 := acquisition_E1+1;
   Nouveau_E1 := 1;
END;

Nouveau_E2 := 0;
IF (index = Acquisition_E2) THEN BEGIN
   E2 := TAB_DATA[2];
   acquisition_E2 := acquisition_E2+1;
   Nouveau_E2 := 1;
END;

Nouveau_E3 := 0;
IF (index = Acquisition_E3) THEN BEGIN
   E3 := TAB_DATA[3];
   acquisition_E3 := acquisition_E3+1;
   Nouveau_E3 := 1;
END;

Nouveau_E4 := 0;
IF (index = Acquisition_E4) THEN BEGIN
   E4 := TAB_DATA[4];
   acquisition_E4 := acquisition_E4+1;
   Nouveau_E4 := 1;
END;

Nouveau_E5 := 0;
IF (index = Acquisition_E5) THEN BEGIN
   E5 := TAB_DATA[5];
   acquisition_E5 := acquisition_E5+1;
   Nouveau_E5 := 1;
END;

Nouveau_E6 := 0;
IF (index = Acquisition_E6) THEN BEGIN
   E6 := TAB_DATA[6];
   acquisition_E6 := acquisition_E6+1;
   Nouveau_E6 := 1;
END;

Nouveau_E7 := 0;
IF (index = Acquisition_E7) THEN BEGIN
   E7 := TAB_DATA[7];
   acquisition_E7 := acquisition_E7+1;
   Nouveau_E7 := 1;
END;

Nouveau_E8 := 0;
IF (index = Acquisition_E8) THEN BEGIN
   E8 := TAB_DATA[8];
   acquisition_E8 := acquisition_E8+1;
   Nouveau_E8 := 1;
END;

Nouveau_Mesures := 0;
IF (index = acquisition_Mesures) THEN BEGIN
   acquisition_Mesures := acquisition_Mesures+1;
   Nouveau_Mesures := 1;
END;

Nouveau_Tableau := 0;
IF (index = acquisition_Tableau) THEN BEGIN
   acquisition_Tableau := acquisition_Tableau+2;
   Nouveau_Tableau := 1;
END;



IF (nouveau_Mesures = 1) THEN BEGIN
   TAB_DATA[10] := Mesures[1];
   TAB_DATA[11] := Mesures[2];
   TAB_DATA[12] := Mesures[3];
END;

IF (nouveau_Tableau = 1) THEN BEGIN
   TAB_DATA[14] := Tableau[1];
   TAB_DATA[15] := Tableau[2];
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
