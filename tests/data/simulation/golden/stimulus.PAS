Library ST1;
 
USES MATH, SysUtils, taviLib, StimuliClass in '/RACINE/StimuliClass.pas';
 
CONST NMAX = 1024;
      RLS_STOPPED = -1;
      RLS_INIT  =  0;
      RLS_EVENT   =  1;
      RLS_FINISH  =  2;
 
TYPE TTAB_DATA_PARAM  = array[1..NMAX] of DOUBLE;
 
VAR  FEG : DOUBLE;
     Consigne : DOUBLE;
     Generation_Consigne : INTEGER;
     generation_SNUM : INTEGER;
     Led : INTEGER;
     Cible : DOUBLE;
     Nouveau_Cible : INTEGER;
     Acquisition_Cible : INTEGER;
     Stim_21: TStimuli;
     Transfert_Consigne: INTEGER;
     Transfert_Led: INTEGER;
     Transfert_Cible: INTEGER;
     Stim_31: TStimuli;
     TEMPS : DOUBLE;
 
 
PROCEDURE LibraryProc(Reason : integer);
BEGIN
  IF Reason = 0 THEN
  BEGIN
    IF Stim_21 <> nil THEN Stim_21.FreeValues;IF Stim_31 <> nil THEN Stim_31.FreeValues;
    IF Stim_21 <> nil THEN Stim_21.Free;IF Stim_31 <> nil THEN Stim_31.Free;
  END;
END;
 
PROCEDURE INIT(VAR Index:integer;
               VAR TAB_DATA:TTAB_DATA_PARAM;
               VAR TAB_PARAM:TTAB_DATA_PARAM;
               VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
FEG := 1000;
Generation_Consigne := 1;
generation_SNUM := 1;
Acquisition_Cible := 1;
REALTIME_LOOP_STATE := RLS_EVENT;
 
Stim_21 := TStimuli.Create('/tmp/stimulus-absent.dat');
Transfert_Consigne := 1;
Transfert_Led := 1;
Transfert_Cible := 1;
Stim_31 := TStimuli.Create('/tmp/autre.dat');
Transfert_Cible := 1;
END;
 
PROCEDURE EVENT(VAR Index:integer;
                VAR TAB_DATA:TTAB_DATA_PARAM;
                VAR TAB_PARAM:TTAB_DATA_PARAM;
                VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
Temps := (INDEX-1)/FEG;
 
Nouveau_Cible := 0;
IF (index = acquisition_Cible) THEN BEGIN
   acquisition_Cible := acquisition_Cible+1;
   Nouveau_Cible := 1;
END;


IF (Transfert_Consigne = 1) THEN
BEGIN
  Transfert_Consigne := 0;
  Consigne := (Stim_21.GetValue('Consigne'));
END;
Inc(Transfert_Consigne);
IF (Transfert_Led = 1) THEN
BEGIN
  Transfert_Led := 0;
  Led := trunc(Stim_21.GetValue('Led'));
END;
Inc(Transfert_Led);
IF (Transfert_Cible = 1) THEN
BEGIN
  Transfert_Cible := 0;
  Cible := (Stim_21.GetValue('Cible'));
END;
Inc(Transfert_Cible);

IF (index = Generation_Consigne) THEN BEGIN
   TAB_DATA[1] := Consigne;
   generation_Consigne := generation_Consigne+1;
END;

IF (index=generation_SNUM) THEN BEGIN
   TAB_DATA[2] := Led;
   generation_SNUM := generation_SNUM+1;
END;

IF (nouveau_Cible = 1) THEN BEGIN
   TAB_DATA[3] := Cible;
END;

END;
 
PROCEDURE FINISH(VAR Index:integer;
                 VAR TAB_DATA:TTAB_DATA_PARAM;
                 VAR TAB_PARAM:TTAB_DATA_PARAM;
                 VAR REALTIME_LOOP_STATE: integer);
BEGIN
IF Stim_21 <> nil THEN Stim_21.FreeValues;
IF (Transfert_Cible = 1) THEN
BEGIN
  Transfert_Cible := 0;
  Cible := (Stim_31.GetValue('Cible'));
END;
Inc(Transfert_Cible);
IF Stim_31 <> nil THEN Stim_31.FreeValues;
 
REALTIME_LOOP_STATE := RLS_STOPPED;
 
END;
 
EXPORTS INIT,EVENT,FINISH;
BEGIN
  DLLProc := @LibraryProc;
END.
