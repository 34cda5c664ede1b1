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
#INCLUDE ADwinGoldII.inc

#DEFINE temps fpar_1

DIM FEG as INTEGER
DIM INDEX as INTEGER

DIM IN_TIMER AS LONG
REM *******************************************
REM ******** DEBUT déclaration variables Bird
DIM Oiseau_X AS FLOAT
DIM Oiseau_Y AS FLOAT
DIM Oiseau_Z AS FLOAT
DIM Oiseau_THETAX AS FLOAT
DIM Oiseau_THETAY AS FLOAT
DIM Oiseau_THETAZ AS FLOAT
DIM Oiseau_TEMPS AS FLOAT
DIM Nouveau_Oiseau_X AS SHORT
DIM Nouveau_Oiseau_Y AS SHORT
DIM Nouveau_Oiseau_Z AS SHORT
DIM Nouveau_Oiseau_THETAX AS SHORT
DIM Nouveau_Oiseau_THETAY AS SHORT
DIM Nouveau_Oiseau_THETAZ AS SHORT
DIM ACQUISITION_FOB_PORTSERIE_2 AS LONG
DIM error_FOB_2 AS INTEGER
REM ******** FIN déclaration variables Bird
REM *******************************************
DIM frameID AS LONG
REM ***********************************************
REM ******** DEBUT déclaration variables CODAmotion (CAN) n°1
DIM Can_xValue[1] AS LONG
DIM Can_yValue[1] AS LONG
DIM Can_zValue[1] AS LONG
DIM Can_visibility[1] AS LONG
DIM Can_currentMarkerIndex AS LONG
DIM Can_C1_X AS FLOAT
DIM Can_C1_Y AS FLOAT
DIM Can_C1_Z AS FLOAT
DIM Nouveau_Can_C1_X AS LONG
DIM Nouveau_Can_C1_Y AS LONG
DIM Nouveau_Can_C1_Z AS LONG
DIM Can_FRAMEID AS FLOAT
REM ******** FIN déclaration variables CODAmotion (CAN) n°1
REM *********************************************
DIM Trace AS FLOAT 'Utilisé par Somme

DIM TERMINER_SEQUENCE_TYPE AS LONG

#INCLUDE $RACINE/Fonctions/Inf/ConvIEEE754SendICEGold.INC

#INCLUDE $RACINE/Fonctions/Inf/FOBGold.INC

LOWINIT :
FEG = 1000
GLOBALDELAY = 10^9/(FEG * 3.3)
INDEX = 0

rs_reset()
'Init port serie ICE
rs_init(1,19200,1,7,2,3)
'Init port serie pour BIRD
rs_init(2,115200,0,8,0,0)
'Initialisation du FOB
InitFOB(Oiseau_X,Oiseau_Y,Oiseau_Z,Oiseau_THETAX,Oiseau_THETAY,Oiseau_THETAZ,2)
ACQUISITION_FOB_PORTSERIE_2=1
INIT_CAN(1)
SET_CAN_REG(1,6,0)
SET_CAN_REG(1,7,0)
fpar_80 = SET_CAN_BAUDRATE(1,1000000)
'Reception de message ID 2 dans message objet 2, ID normal (pas étendu)
EN_RECEIVE(1,2,2,0)
Can_C1_X = 0
Can_C1_Y = 0
Can_C1_Z = 0
Can_FRAMEID = 0
TERMINER_SEQUENCE_TYPE = 0

EVENT : 
IN_TIMER = READ_TIMER()
temps = INDEX/FEG
REM *****************************
REM ***DEBUT acquisition Bird
Nouveau_Oiseau_X = 0
Nouveau_Oiseau_Y = 0
Nouveau_Oiseau_Z = 0
Nouveau_Oiseau_THETAX = 0
Nouveau_Oiseau_THETAY = 0
Nouveau_Oiseau_THETAZ = 0
IF (INDEX=ACQUISITION_FOB_PORTSERIE_2) THEN
  IF (ReadFOB(Oiseau_X,Oiseau_Y,Oiseau_Z,Oiseau_THETAX,Oiseau_THETAY,Oiseau_THETAZ,2) = 255) THEN
     Nouveau_Oiseau_X = 1
     Nouveau_Oiseau_Y = 1
     Nouveau_Oiseau_Z = 1
     Nouveau_Oiseau_THETAX = 1
     Nouveau_Oiseau_THETAY = 1
     Nouveau_Oiseau_THETAZ = 1
  ENDIF
  ACQUISITION_FOB_PORTSERIE_2 = ACQUISITION_FOB_PORTSERIE_2 + FEG/100
ENDIF
Oiseau_TEMPS = temps + (READ_TIMER() - IN_TIMER)*25*10^(-9)
REM ***************************
REM ***FIN acquisition Bird
REM *************************************
REM ***DEBUT acquisition frame CODAmotion (CAN) n°1
IF (READ_MSG_CON(1,2) = 2) THEN
  'Get current Marker Index
  Can_currentMarkerIndex = CAN_MSG[2] AND 07Fh
  'Get Frame ID
  frameID = CAN_MSG[1]
  IF(shift_right(CAN_MSG[1],7) = 1) THEN
  frameID = frameID OR 0FFFFFF00h
  ENDIF
  Can_frameID = frameID
  IF ((Can_currentMarkerIndex >= 1) AND (Can_currentMarkerIndex <= 1)) THEN
  'Get marker visibility 
  Can_visibility[Can_currentMarkerIndex] = shift_right(CAN_MSG[2],7)
  'Get Marker x value
  Can_xValue[Can_currentMarkerIndex] = CAN_MSG[3]*256 + CAN_MSG[4]
  IF(shift_right(CAN_MSG[3],7) = 1) THEN
    Can_xValue[Can_currentMarkerIndex] = Can_xValue[Can_currentMarkerIndex] OR 0FFFF0000h
  ENDIF
  'Get Marker y value
  Can_yValue[Can_currentMarkerIndex] = CAN_MSG[5]*256 + CAN_MSG[6]
  IF(shift_right(CAN_MSG[5],7) = 1) THEN
    Can_yValue[Can_currentMarkerIndex] = Can_yValue[Can_currentMarkerIndex] OR 0FFFF0000h
  ENDIF
  'Get Marker z value
  Can_zValue[Can_currentMarkerIndex] = CAN_MSG[7]*256 + CAN_MSG[8]
  IF(shift_right(CAN_MSG[7],7) = 1) THEN
    Can_zValue[Can_currentMarkerIndex] = Can_zValue[Can_currentMarkerIndex] OR 0FFFF0000h
  ENDIF
  ENDIF
  Can_C1_X = Can_xValue[1]/100.0
  Can_C1_Y = Can_yValue[1]/100.0
  Can_C1_Z = Can_zValue[1]/100.0
  Nouveau_Can_C1_X = 1
  Nouveau_Can_C1_Y = 1
  Nouveau_Can_C1_Z = 1
ENDIF
REM ***FIN acquisition frame CODAmotion (CAN) n°1
REM ***********************************

Trace = Oiseau_X + Can_C1_Z


IF (TERMINER_SEQUENCE_TYPE=1) THEN
    END
ENDIF

INC(index)

FINISH :
'Arrêt de la communication
error_FOB_2 = write_fifo(2,63)
