'<ADbasic Header, Headerversion 001.001>
' Process_Number                 = 1
' Initial_Processdelay           = 1000
' Eventsource                    = Timer
' Control_long_Delays_for_Stop   = No
' Priority                       = High
' Version                        = 1
' ADbasic_Version                = 5.0.2
' Optimize                       = Yes
' Optimize_Level                 = 1
' Info_Last_Save                 = PC  PC\anonymous
'<Header End>
#INCLUDE $RACINE/Fonctions/Inf/TAVILIB.INC
#include adwpdio.inc

#DEFINE temps fpar_1

DIM FEG as INTEGER
DIM INDEX as INTEGER

REM ******** Tableau de parametres
#DEFINE TAB_PARAM DATA_200
DIM TAB_PARAM[3] AS FLOAT

REM ******** Dynamique Entrees analogiques
#DEFINE Analog_In_Max 10.0
#DEFINE Analog_In_Min -10.0

REM ******** Entree analogique : Force
DIM Force AS FLOAT
DIM Acquisition_Force AS LONG
DIM Nouveau_Force AS LONG

REM ******** Entree analogique : Position
DIM Position AS FLOAT
DIM Acquisition_Position AS LONG
DIM Nouveau_Position AS LONG

'******** Dynamique Sorties analogiques
#DEFINE Analog_Out_Max 10.0
#DEFINE Analog_Out_Min -10.0

REM ******** Sortie analogique : Consigne
DIM Consigne AS FLOAT
DIM Generation_Consigne AS LONG

REM ******** Entrees numeriques
DIM Acquisition_ENUM AS LONG
DIM Bouton AS LONG
DIM Pedale AS LONG

REM ******** Sorties numeriques
DIM Generation_SNUM AS LONG
DIM Led AS LONG
DIM Buzzer AS LONG

REM ******** Paramètre : Seuil
DIM Seuil AS FLOAT

REM ******** Paramètre : Compte
DIM Compte AS LONG

REM ******** Canal interne (scalaire) : Filtre
DIM Filtre AS FLOAT
DIM Acquisition_Filtre AS LONG
DIM Nouveau_Filtre AS LONG

REM ******** Canal interne (tableau) : Historique
DIM Historique[8] AS LONG
DIM Acquisition_Historique AS LONG
DIM Nouveau_Historique AS LONG

DIM k AS LONG 'Utilisé par Lisse

DIM k AS LONG 'Utilisé par Memo

DIM TERMINER_SEQUENCE_TYPE AS LONG

SUB Remet(BYREF v AS FLOAT)
  v = 0
ENDSUB
#INCLUDE $RACINE/Fonctions/Inf/CALLANINGold.INC

#INCLUDE $RACINE/Fonctions/Inf/CALLANOUTGold.INC

#INCLUDE $RACINE/Fonctions/Inf/CALLDIGINGold.INC

#INCLUDE $RACINE/Fonctions/Inf/CALLDIGOUTGold.INC

LOWINIT :
FEG = 1000
GLOBALDELAY = 10^9/(FEG * 25)
INDEX = 0

Acquisition_Force = 0 '******** init acquisition Force
Acquisition_Position = 0 '******** init acquisition Position

Generation_Consigne = 0 '******** init generation Consigne

REM ******** Configuration Entrees/Sorties numeriques
CONF_DIO(1100b)

Acquisition_ENUM = 0 '******** init acquisition ENUM

Generation_SNUM = 0 '******** init generation SNUM

Seuil = TAB_PARAM[3] '******** init param Seuil

Compte = TAB_PARAM[1] '******** init param Compte

Acquisition_Filtre = 0 '******** init acquisition Filtre

Acquisition_Historique = 0 '******** init acquisition Historique


Compte = 0
k = 0

TERMINER_SEQUENCE_TYPE = 0

EVENT : 
temps = INDEX/FEG

Nouveau_Force = 0
IF (INDEX = Acquisition_Force) THEN
   Force = Call_AnIn(1,2,-10,10,-0.5,2.25)
   Acquisition_Force = Acquisition_Force + 1
   Nouveau_Force = 1
ENDIF

Nouveau_Position = 0
IF (INDEX = Acquisition_Position) THEN
   Position = Call_AnIn(3,1,0,5,0,100)
   Acquisition_Position = Acquisition_Position + 2
   Nouveau_Position = 1
ENDIF

IF (INDEX = Acquisition_ENUM) THEN
   Bouton = Call_DigIn(1)
   Pedale = Call_DigIn(2)
   Acquisition_ENUM = Acquisition_ENUM + 1
ENDIF




Nouveau_Filtre = 0
IF (INDEX = Acquisition_Filtre) THEN
   Acquisition_Filtre = Acquisition_Filtre + 1
   Nouveau_Filtre = 1
ENDIF


Nouveau_Historique = 0
IF (INDEX = Acquisition_Historique) THEN
   Acquisition_Historique = Acquisition_Historique + 10
   Nouveau_Historique = 1
ENDIF



Position = Call_AnIn(3,1,0,5,0,100)
Filtre = (Filtre + Force) / 2


FOR k = 1 TO 8
   Historique[k] = Bouton + Pedale
   IF (Seuil<Filtre) THEN
      Led = 1
      Consigne = 2.5
   ENDIF
NEXT k


IF (INDEX = Generation_Consigne) THEN
    Call_AnOut(2,Consigne)
    Generation_Consigne = Generation_Consigne + 4
ENDIF

IF (INDEX = Generation_SNUM) THEN
   Call_DigOut(1,Led)
   Call_DigOut(17,Buzzer)
   Generation_SNUM = Generation_SNUM + 1
ENDIF

IF (TERMINER_SEQUENCE_TYPE=1) THEN
    END
ENDIF

INC(index)

FINISH :

TAB_PARAM[3] = Seuil'******** maj param Seuil
TAB_PARAM[1] = Compte'******** maj param Compte
Filtre = 0

Compte = Compte + 1
Remet(Filtre)

