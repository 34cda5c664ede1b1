Library ST1;
 
USES MATH, SysUtils, taviLib;
 
CONST NMAX = 1024;
      RLS_STOPPED = -1;
      RLS_INIT  =  0;
      RLS_EVENT   =  1;
      RLS_FINISH  =  2;
 
TYPE TTAB_DATA_PARAM  = array[1..NMAX] of DOUBLE;
 
{ inclusion de la fonction 21 }
{ importation de la fonction 21 }
VAR  FEG : DOUBLE;
     Force : DOUBLE;
     Acquisition_Force : INTEGER;
     Nouveau_Force : INTEGER;
     Position : DOUBLE;
     Acquisition_Position : INTEGER;
     Nouveau_Position : INTEGER;
     Consigne : DOUBLE;
     Generation_Consigne : INTEGER;
     Acquisition_ENUM : INTEGER;
     Bouton : INTEGER;
     Pedale : INTEGER;
     generation_SNUM : INTEGER;
     Led : INTEGER;
     Buzzer : INTEGER;
     Seuil : DOUBLE;
     Gains : array[1..2] OF DOUBLE;
     Filtre : DOUBLE;
     Nouveau_Filtre : INTEGER;
     Acquisition_Filtre : INTEGER;
     Detection : INTEGER;
     Nouveau_Detection : INTEGER;
     Acquisition_Detection : INTEGER;
     Histoire : array[1..3] OF DOUBLE;
     Nouveau_Histoire : INTEGER;
     Acquisition_Histoire : INTEGER;
     Appels : INTEGER;
     Somme_21 : DOUBLE;
     TEMPS : DOUBLE;
 
FUNCTION Moitie_21(X : DOUBLE) : DOUBLE;
BEGIN
  Result := X / 2;
END;
{ bibliothèque de la fonction 21 }
PROCEDURE INIT(VAR Index:integer;
               VAR TAB_DATA:TTAB_DATA_PARAM;
               VAR TAB_PARAM:TTAB_DATA_PARAM;
               VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
FEG := 1000;
Acquisition_Force := 1;
Acquisition_Position := 1;
Generation_Consigne := 1;
Acquisition_ENUM := 1;
generation_SNUM := 1;
Seuil := TAB_PARAM[8];
Gains[1] := TAB_PARAM[10];
Gains[2] := TAB_PARAM[11];
Acquisition_Filtre := 1;
Acquisition_Detection := 1;
Acquisition_Histoire := 1;
REALTIME_LOOP_STATE := RLS_EVENT;
 
Appels := 0;
Appels := Appels + 1;
Detection := Appels;
Somme_21 := 0;
Appels := 0;
END;
 
PROCEDURE EVENT(VAR Index:integer;
                VAR TAB_DATA:TTAB_DATA_PARAM;
                VAR TAB_PARAM:TTAB_DATA_PARAM;
                VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
Temps := (INDEX-1)/FEG;
 
Nouveau_Force := 0;
IF (index = Acquisition_Force) THEN BEGIN
   Force := TAB_DATA[1];
   acquisition_Force := acquisition_Force+1;
   Nouveau_Force := 1;
END;

Nouveau_Position := 0;
IF (index = Acquisition_Position) THEN BEGIN
   Position := TAB_DATA[2];
   acquisition_Position := acquisition_Position+2;
   Nouveau_Position := 1;
END;

IF (index=acquisition_ENUM) THEN BEGIN
   Bouton := Round(TAB_DATA[4]);
   Pedale := Round(TAB_DATA[5]);
   acquisition_ENUM := acquisition_ENUM +1;
END;

Nouveau_Filtre := 0;
IF (index = acquisition_Filtre) THEN BEGIN
   acquisition_Filtre := acquisition_Filtre+1;
   Nouveau_Filtre := 1;
END;

Nouveau_Detection := 0;
IF (index = acquisition_Detection) THEN BEGIN
   acquisition_Detection := acquisition_Detection+1;
   Nouveau_Detection := 1;
END;

Nouveau_Histoire := 0;
IF (index = acquisition_Histoire) THEN BEGIN
   acquisition_Histoire := acquisition_Histoire+4;
   Nouveau_Histoire := 1;
END;


Somme_21 := Somme_21 + Force;
Filtre := Moitie_21(Somme_21);
Histoire[2] := 2 * Position;

IF (Bouton=1) THEN BEGIN
   Consigne := 2 * Seuil;
END;
IF (index = Generation_Consigne) THEN BEGIN
   TAB_DATA[3] := Consigne;
   generation_Consigne := generation_Consigne+1;
END;

IF (index=generation_SNUM) THEN BEGIN
   TAB_DATA[6] := Led;
   TAB_DATA[7] := Buzzer;
   generation_SNUM := generation_SNUM+1;
END;

IF (nouveau_Filtre = 1) THEN BEGIN
   TAB_DATA[12] := Filtre;
END;

IF (nouveau_Detection = 1) THEN BEGIN
   TAB_DATA[13] := Detection;
END;

IF (nouveau_Histoire = 1) THEN BEGIN
   TAB_DATA[15] := Histoire[1];
   TAB_DATA[16] := Histoire[2];
   TAB_DATA[17] := Histoire[3];
END;

END;
 
PROCEDURE FINISH(VAR Index:integer;
                 VAR TAB_DATA:TTAB_DATA_PARAM;
                 VAR TAB_PARAM:TTAB_DATA_PARAM;
                 VAR REALTIME_LOOP_STATE: integer);
BEGIN
Filtre := 0;
Appels := Appels + 1;
Detection := Appels;
 
REALTIME_LOOP_STATE := RLS_STOPPED;
 
END;
 
EXPORTS INIT,EVENT,FINISH;
BEGIN
END.
