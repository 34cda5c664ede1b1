****************************************
*	 Prozeßnummer = 1
*	 Delay = 1000
*	 Eventsource = 0
*	 Number of Loops = 0
*	 Priorität = 0
*	 Version = 1
*	 FastStop = 0
*	 AdbasicVersion = 4000001
*	 ATSRAM = 0
*	 OPT_LEVEL = 1
*	 SAVECOMPIL = 0
****************************************
#INCLUDE $RACINE/Fonctions/Inf/TAVILIB.INC
#INCLUDE ADWINPRO.INC
#INCLUDE ADWPEXT.INC

#DEFINE temps fpar_1

DIM FEG as INTEGER
DIM INDEX as INTEGER

DIM IN_TIMER AS LONG
DIM SUMMA_SWITCHES_2 AS LONG
DIM error AS LONG
DIM Tab_X AS FLOAT
DIM Tab_Y AS FLOAT
DIM Tab_BOUTON1 AS FLOAT
DIM Tab_BOUTON2 AS FLOAT
DIM Tab_BOUTON3 AS FLOAT
DIM Nouveau_Tab_X AS LONG
DIM Nouveau_Tab_Y AS LONG
DIM Nouveau_Tab_BOUTON1 AS LONG
DIM Nouveau_Tab_BOUTON2 AS LONG
DIM Nouveau_Tab_BOUTON3 AS LONG
DIM Tab_TEMPS AS FLOAT
DIM acquisition_SUMMA_2 AS LONG
REM *********************************************
REM ******** DEBUT déclaration variables Polhemus
DIM Tampon_ps_3[164] as SHORT
DIM fin_trame_3 as SHORT
DIM indice_ps_3 as SHORT
DIM coordonnees_fifo[36] as FLOAT
DIM i AS INTEGER
DIM Pol_TEMPS AS FLOAT
DIM Pol_C1_X AS FLOAT
DIM Pol_C1_Y AS FLOAT
DIM Pol_C1_Z AS FLOAT
DIM Pol_C1_THETAX AS FLOAT
DIM Pol_C1_THETAY AS FLOAT
DIM Pol_C1_THETAZ AS FLOAT
DIM Nouveau_Pol_C1_X AS SHORT
DIM Nouveau_Pol_C1_Y AS SHORT
DIM Nouveau_Pol_C1_Z AS SHORT
DIM Nouveau_Pol_C1_THETAX AS SHORT
DIM Nouveau_Pol_C1_THETAY AS SHORT
DIM Nouveau_Pol_C1_THETAZ AS SHORT
DIM Pol_C2_X AS FLOAT
DIM Pol_C2_Y AS FLOAT
DIM Pol_C2_Z AS FLOAT
DIM Pol_C2_THETAX AS FLOAT
DIM Pol_C2_THETAY AS FLOAT
DIM Pol_C2_THETAZ AS FLOAT
DIM Nouveau_Pol_C2_X AS SHORT
DIM Nouveau_Pol_C2_Y AS SHORT
DIM Nouveau_Pol_C2_Z AS SHORT
DIM Nouveau_Pol_C2_THETAX AS SHORT
DIM Nouveau_Pol_C2_THETAY AS SHORT
DIM Nouveau_Pol_C2_THETAZ AS SHORT
DIM Pol_C3_X AS FLOAT
DIM Pol_C3_Y AS FLOAT
DIM Pol_C3_Z AS FLOAT
DIM Pol_C3_THETAX AS FLOAT
DIM Pol_C3_THETAY AS FLOAT
DIM Pol_C3_THETAZ AS FLOAT
DIM Nouveau_Pol_C3_X AS SHORT
DIM Nouveau_Pol_C3_Y AS SHORT
DIM Nouveau_Pol_C3_Z AS SHORT
DIM Nouveau_Pol_C3_THETAX AS SHORT
DIM Nouveau_Pol_C3_THETAY AS SHORT
DIM Nouveau_Pol_C3_THETAZ AS SHORT
DIM Pol_C4_X AS FLOAT
DIM Pol_C4_Y AS FLOAT
DIM Pol_C4_Z AS FLOAT
DIM Pol_C4_THETAX AS FLOAT
DIM Pol_C4_THETAY AS FLOAT
DIM Pol_C4_THETAZ AS FLOAT
DIM Nouveau_Pol_C4_X AS SHORT
DIM Nouveau_Pol_C4_Y AS SHORT
DIM Nouveau_Pol_C4_Z AS SHORT
DIM Nouveau_Pol_C4_THETAX AS SHORT
DIM Nouveau_Pol_C4_THETAY AS SHORT
DIM Nouveau_Pol_C4_THETAZ AS SHORT
DIM ACQUISITION_POLHEMUS_PORTSERIE_3 AS LONG
REM ******** FIN déclaration variables Polhemus
REM *******************************************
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
DIM ACQUISITION_FOB_PORTSERIE_4 AS LONG
DIM error_FOB_4 AS INTEGER
REM ******** FIN déclaration variables Bird
REM *******************************************
REM ***********************************************
REM ******** DEBUT déclaration variables CODAmotion
DIM Coda_values[10] AS LONG
DIM Coda_repSerial AS LONG
DIM Coda_C1_X AS FLOAT
DIM Coda_C1_Y AS FLOAT
DIM Coda_C1_Z AS FLOAT
DIM Nouveau_Coda_C1_X AS LONG
DIM Nouveau_Coda_C1_Y AS LONG
DIM Nouveau_Coda_C1_Z AS LONG
DIM Coda_C2_X AS FLOAT
DIM Coda_C2_Y AS FLOAT
DIM Coda_C2_Z AS FLOAT
DIM Nouveau_Coda_C2_X AS LONG
DIM Nouveau_Coda_C2_Y AS LONG
DIM Nouveau_Coda_C2_Z AS LONG
DIM Coda_C3_X AS FLOAT
DIM Coda_C3_Y AS FLOAT
DIM Coda_C3_Z AS FLOAT
DIM Nouveau_Coda_C3_X AS LONG
DIM Nouveau_Coda_C3_Y AS LONG
DIM Nouveau_Coda_C3_Z AS LONG
DIM Coda_FRAMEID AS FLOAT
DIM Coda_frameStartFound AS LONG
DIM Coda_dataSerial[2] AS LONG
DIM Coda_byteCounter AS LONG
DIM Coda_valuesCounter AS LONG
DIM Coda_signBit AS LONG
DIM Coda_frameSynchroCode[2] AS LONG
REM ******** FIN déclaration variables CODAmotion
REM *********************************************
REM *********************************************
REM ******** DEBUT déclaration variables Polhemus
DIM Tampon_ps_6[109] as SHORT
DIM fin_trame_6 as SHORT
DIM indice_ps_6 as SHORT
DIM Pol2_TEMPS AS FLOAT
DIM Pol2_C1_X AS FLOAT
DIM Pol2_C1_Y AS FLOAT
DIM Pol2_C1_Z AS FLOAT
DIM Pol2_C1_THETAX AS FLOAT
DIM Pol2_C1_THETAY AS FLOAT
DIM Pol2_C1_THETAZ AS FLOAT
DIM Nouveau_Pol2_C1_X AS SHORT
DIM Nouveau_Pol2_C1_Y AS SHORT
DIM Nouveau_Pol2_C1_Z AS SHORT
DIM Nouveau_Pol2_C1_THETAX AS SHORT
DIM Nouveau_Pol2_C1_THETAY AS SHORT
DIM Nouveau_Pol2_C1_THETAZ AS SHORT
DIM Pol2_C2_X AS FLOAT
DIM Pol2_C2_Y AS FLOAT
DIM Pol2_C2_Z AS FLOAT
DIM Pol2_C2_THETAX AS FLOAT
DIM Pol2_C2_THETAY AS FLOAT
DIM Pol2_C2_THETAZ AS FLOAT
DIM Nouveau_Pol2_C2_X AS SHORT
DIM Nouveau_Pol2_C2_Y AS SHORT
DIM Nouveau_Pol2_C2_Z AS SHORT
DIM Nouveau_Pol2_C2_THETAX AS SHORT
DIM Nouveau_Pol2_C2_THETAY AS SHORT
DIM Nouveau_Pol2_C2_THETAZ AS SHORT
DIM ACQUISITION_POLHEMUS_PORTSERIE_6 AS LONG
REM ******** FIN déclaration variables Polhemus
REM *******************************************
DIM frameID AS LONG
REM ***********************************************
REM ******** DEBUT déclaration variables CODAmotion (CAN) n°1
DIM CanA_xValue[2] AS LONG
DIM CanA_yValue[2] AS LONG
DIM CanA_zValue[2] AS LONG
DIM CanA_visibility[2] AS LONG
DIM CanA_currentMarkerIndex AS LONG
DIM CanA_C1_X AS FLOAT
DIM CanA_C1_Y AS FLOAT
DIM CanA_C1_Z AS FLOAT
DIM Nouveau_CanA_C1_X AS LONG
DIM Nouveau_CanA_C1_Y AS LONG
DIM Nouveau_CanA_C1_Z AS LONG
DIM CanA_C2_X AS FLOAT
DIM CanA_C2_Y AS FLOAT
DIM CanA_C2_Z AS FLOAT
DIM Nouveau_CanA_C2_X AS LONG
DIM Nouveau_CanA_C2_Y AS LONG
DIM Nouveau_CanA_C2_Z AS LONG
DIM CanA_FRAMEID AS FLOAT
REM ******** FIN déclaration variables CODAmotion (CAN) n°1
REM *********************************************
REM ***********************************************
REM ******** DEBUT déclaration variables CODAmotion (CAN) n°2
DIM CanB_xValue[1] AS LONG
DIM CanB_yValue[1] AS LONG
DIM CanB_zValue[1] AS LONG
DIM CanB_visibility[1] AS LONG
DIM CanB_currentMarkerIndex AS LONG
DIM CanB_C1_X AS FLOAT
DIM CanB_C1_Y AS FLOAT
DIM CanB_C1_Z AS FLOAT
DIM Nouveau_CanB_C1_X AS LONG
DIM Nouveau_CanB_C1_Y AS LONG
DIM Nouveau_CanB_C1_Z AS LONG
DIM CanB_FRAMEID AS FLOAT
REM ******** FIN déclaration variables CODAmotion (CAN) n°2
REM *********************************************
DIM Trace AS FLOAT 'Utilisé par Somme

DIM TERMINER_SEQUENCE_TYPE AS LONG

REM **************************************
REM ******** DEBUT Sous prog pour polhemus
SUB Call_Lecture_fifo_3()

DIM compteur_de_boucle as INTEGER
DIM octet_courant as SHORT
DIM etat_fifo as SHORT

'DIM register_ps as INTEGER
'register_ps=(XX_PARAM1_XX-1)*8+5
'etat_fifo=get_rs(XX_PARAM1_XX,register_ps) and 1
'IF (etat_fifo<>0) THEN

   FOR compteur_de_boucle=1 to 64
       octet_courant=read_fifo(1,3)
		    IF (octet_courant<>-1) THEN
          IF (indice_ps_3 > 164) THEN indice_ps_3 = 1 'trame trop longue : abandonnée
          Tampon_ps_3[indice_ps_3]=octet_courant
          inc(indice_ps_3)
          IF ((Tampon_ps_3[indice_ps_3-1]=10) and (Tampon_ps_3[indice_ps_3-2]=13)) then
             fin_trame_3=1
    	  	   compteur_de_boucle=64
   		    ENDIF
        ELSE
   		    compteur_de_boucle=64
        ENDIF
   NEXT compteur_de_boucle
'ENDIF
ENDSUB
SUB Call_Calcul_x_y_z_ro_teta_phi_portserie_3()
DIM compteur_de_boucle_1,compteur_de_boucle_2 as INTEGER
DIM frac_calcul as INTEGER
DIM Dummy_calcul as INTEGER
DIM exposant_calcul,by0,by1,by2,by3,signe_calcul as INTEGER
DIM num_capteur AS SHORT
    fin_trame_3=0
    indice_ps_3=1
    IF (Tampon_ps_3[1]=48) THEN
       FOR compteur_de_boucle_1=1 TO 6
           num_capteur = Tampon_ps_3[2+27*(compteur_de_boucle_1-1)] - 1 - 48
           IF ((num_capteur >= 0) AND (num_capteur < 6)) THEN
           FOR compteur_de_boucle_2=0 to 5
               by0=Tampon_ps_3[27*num_capteur+4+4*compteur_de_boucle_2]
               by1=Tampon_ps_3[27*num_capteur+5+4*compteur_de_boucle_2]
               by2=Tampon_ps_3[27*num_capteur+6+4*compteur_de_boucle_2]
               by3=Tampon_ps_3[27*num_capteur+7+4*compteur_de_boucle_2]
               frac_calcul=by0+256*by1+ (by2 and 127)*65536
               exposant_calcul=(by2 and 128)/128 + (by3 and 127)*2
               coordonnees_fifo[compteur_de_boucle_2+1+6*num_capteur]=2^(exposant_calcul-127)*(frac_calcul/2^23+1)
               signe_calcul=(-1)^((by3 and 128)/128)
               coordonnees_fifo[compteur_de_boucle_2+1+6*num_capteur]=coordonnees_fifo[compteur_de_boucle_2+1+6*num_capteur]*signe_calcul
           NEXT compteur_de_boucle_2
           ENDIF
        NEXT compteur_de_boucle_1
    ENDIF
ENDSUB
REM ******** FIN Sous prog pour polhemus
REM ************************************

REM **************************************
REM ******** DEBUT Sous prog pour polhemus
SUB Call_Lecture_fifo_6()

DIM compteur_de_boucle as INTEGER
DIM octet_courant as SHORT
DIM etat_fifo as SHORT

'DIM register_ps as INTEGER
'register_ps=(XX_PARAM1_XX-1)*8+5
'etat_fifo=get_rs(XX_PARAM1_XX,register_ps) and 1
'IF (etat_fifo<>0) THEN

   FOR compteur_de_boucle=1 to 64
       octet_courant=read_fifo(1,6)
		    IF (octet_courant<>-1) THEN
          IF (indice_ps_6 > 109) THEN indice_ps_6 = 1 'trame trop longue : abandonnée
          Tampon_ps_6[indice_ps_6]=octet_courant
          inc(indice_ps_6)
          IF ((Tampon_ps_6[indice_ps_6-1]=10) and (Tampon_ps_6[indice_ps_6-2]=13)) then
             fin_trame_6=1
    	  	   compteur_de_boucle=64
   		    ENDIF
        ELSE
   		    compteur_de_boucle=1
        ENDIF
   NEXT compteur_de_boucle
'ENDIF
ENDSUB
SUB Call_Calcul_x_y_z_ro_teta_phi_portserie_6()
DIM compteur_de_boucle_1,compteur_de_boucle_2 as INTEGER
DIM frac_calcul as INTEGER
DIM Dummy_calcul as INTEGER
DIM exposant_calcul,by0,by1,by2,by3,signe_calcul as INTEGER
DIM num_capteur AS SHORT
    fin_trame_6=0
    indice_ps_6=1
    IF (Tampon_ps_6[1]=48) THEN
       FOR compteur_de_boucle_1=1 TO 2
           num_capteur = Tampon_ps_6[2+27*(compteur_de_boucle_1-1)] - 1 - 48
           IF ((num_capteur >= 0) AND (num_capteur < 2)) THEN
           FOR compteur_de_boucle_2=0 to 5
               by0=Tampon_ps_6[27*num_capteur+4+4*compteur_de_boucle_2]
               by1=Tampon_ps_6[27*num_capteur+5+4*compteur_de_boucle_2]
               by2=Tampon_ps_6[27*num_capteur+6+4*compteur_de_boucle_2]
               by3=Tampon_ps_6[27*num_capteur+7+4*compteur_de_boucle_2]
               frac_calcul=by0+256*by1+ (by2 and 127)*65536
               exposant_calcul=(by2 and 128)/128 + (by3 and 127)*2
               coordonnees_fifo[compteur_de_boucle_2+1+6*num_capteur]=2^(exposant_calcul-127)*(frac_calcul/2^23+1)
               signe_calcul=(-1)^((by3 and 128)/128)
               coordonnees_fifo[compteur_de_boucle_2+1+6*num_capteur]=coordonnees_fifo[compteur_de_boucle_2+1+6*num_capteur]*signe_calcul
           NEXT compteur_de_boucle_2
           ENDIF
        NEXT compteur_de_boucle_1
    ENDIF
ENDSUB
REM ******** FIN Sous prog pour polhemus
REM ************************************

#INCLUDE $RACINE/Fonctions/Inf/ConvIEEE754SendICE.INC

#INCLUDE $RACINE/Fonctions/Inf/SummaGridIV.INC

#INCLUDE $RACINE/Fonctions/Inf/FOB.INC

LOWINIT :
FEG = 1000
GLOBALDELAY = 10^9/(FEG * 25)
INDEX = 0

rs_reset(1)
'Init port serie ICE
rs_init(1,1,115200,0,8,0,0)
'Init port serie SUMA
rs_init(1,2,9600,2,8,0,1)
'Initialisation de la Tablette
'Mode binaire : <ESC>MB
error=write_fifo(1,2,27) 'ESC
error=write_fifo(1,2,77) 'M
error=write_fifo(1,2,66) 'B
'Résolution : <ESC>Cn
'       n       |     resolution
'-------------------------------- 
' 1 (ASCII 49)  |   100 lignes/cm **
' 3 (ASCII 50)  |   400 lignes/cm
' B (ASCII 66)  |   800 lignes/cm
error=write_fifo(1,2,27)   'ESC
error=write_fifo(1,2,67)   'C
error=write_fifo(1,2,48+1) 'n
'Relocate origin : <ESC>Fn
'       n       |     origine
'-------------------------------- 
' 0 (ASCII 48)  |   bas/gauche**
' 1 (ASCII 49)  |   à definir
' 2 (ASCII 50)  |   centre
' 3 (ASCII 51)  |   haut/gauche
' 4 (ASCII 52)  |   bas/droite
' 5 (ASCII 53)  |   haut/droite
error=write_fifo(1,2,27)   'ESC
error=write_fifo(1,2,70)   'F
error=write_fifo(1,2,48+0) 'n
'Always transmit : <ESC>W1
error=write_fifo(1,2,27) 'ESC
error=write_fifo(1,2,87) 'W
error=write_fifo(1,2,49) '1
'Report mode : <ESC>M3
error=write_fifo(1,2,27) 'ESC
error=write_fifo(1,2,77) 'M
error=write_fifo(1,2,51) '3
'Vide la FIFO
do
  error=read_fifo(1,2)
until (error = -1)
Tab_X =0
Tab_Y =0
Tab_BOUTON1 =0
Tab_BOUTON2 =0
Tab_BOUTON3 =0
Tab_TEMPS =0
acquisition_SUMMA_2 = 1
'Init port serie POLHEMUS
rs_init(1,3,115200,0,8,0,0)
indice_ps_3 = 1
fin_trame_3 = 0
'Envoie au polhemus des commandes :
'O1,2,4
'O2,2,4
'O3,2,4
'O4,2,4,1
error=0
FOR i=1 TO 6
    error=write_fifo(1,3,79)	'O	: commande de config.
    error=write_fifo(1,3,48+i)'Oi	: capteur n°i
    error=write_fifo(1,3,44)	'Oi,
    error=write_fifo(1,3,50)	'Oi,2	: positions x,y,z
    error=write_fifo(1,3,44)	'Oi,2,
    error=write_fifo(1,3,52)	'Oi,2,4	: angles selon z,y,x
	 IF (i=6) THEN
       error=write_fifo(1,3,44)	'On,2,4,
       error=write_fifo(1,3,49)	'On,2,4,1 : CR+LF
    ENDIF
    error=write_fifo(1,3,13)	'On,2,4(,1)<>
NEXT i
'Envoie au polhemus des commandes :
'u
'f
'C
error=write_fifo(1,3,117)  'u        : unité métrique
error=write_fifo(1,3,102)  'f        : binaire
error=write_fifo(1,3,67) 'C        : mode continu
IF (error<>0) THEN
   error=1
   exit
ENDIF
Pol_C1_X = 0
Pol_C1_Y = 0
Pol_C1_Z = 0
Pol_C1_THETAX = 0
Pol_C1_THETAY = 0
Pol_C1_THETAZ = 0
Pol_C2_X = 0
Pol_C2_Y = 0
Pol_C2_Z = 0
Pol_C2_THETAX = 0
Pol_C2_THETAY = 0
Pol_C2_THETAZ = 0
Pol_C3_X = 0
Pol_C3_Y = 0
Pol_C3_Z = 0
Pol_C3_THETAX = 0
Pol_C3_THETAY = 0
Pol_C3_THETAZ = 0
Pol_C4_X = 0
Pol_C4_Y = 0
Pol_C4_Z = 0
Pol_C4_THETAX = 0
Pol_C4_THETAY = 0
Pol_C4_THETAZ = 0
ACQUISITION_POLHEMUS_PORTSERIE_3=1
'Init port serie pour BIRD
rs_init(1,4,115200,1,8,2,2)
'Initialisation du FOB
InitFOB(Oiseau_X,Oiseau_Y,Oiseau_Z,Oiseau_THETAX,Oiseau_THETAY,Oiseau_THETAZ,4)
ACQUISITION_FOB_PORTSERIE_4=1
'Init port serie CODAMOTION
rs_init(1,5,57600,0,8,1,3)
'Vidage tampons serie CODAmotion et inits
DO
  Coda_repSerial = read_fifo(1,5)
UNTIL (Coda_repSerial = -1)
Coda_frameStartFound = 0
Coda_byteCounter = 1
Coda_valuesCounter = 1
'Init port serie POLHEMUS
rs_init(1,6,9600,0,8,0,0)
indice_ps_6 = 1
fin_trame_6 = 0
'Envoie au polhemus des commandes :
'O1,2,4
'O2,2,4
'O3,2,4
'O4,2,4,1
error=0
FOR i=1 TO 2
    error=write_fifo(1,6,79)	'O	: commande de config.
    error=write_fifo(1,6,48+i)'Oi	: capteur n°i
    error=write_fifo(1,6,44)	'Oi,
    error=write_fifo(1,6,50)	'Oi,2	: positions x,y,z
    error=write_fifo(1,6,44)	'Oi,2,
    error=write_fifo(1,6,52)	'Oi,2,4	: angles selon z,y,x
	 IF (i=2) THEN
       error=write_fifo(1,6,44)	'On,2,4,
       error=write_fifo(1,6,49)	'On,2,4,1 : CR+LF
    ENDIF
    error=write_fifo(1,6,13)	'On,2,4(,1)<>
NEXT i
'Envoie au polhemus des commandes :
'u
'f
'C
error=write_fifo(1,6,117)  'u        : unité métrique
error=write_fifo(1,6,102)  'f        : binaire
IF (error<>0) THEN
   error=1
   exit
ENDIF
Pol2_C1_X = 0
Pol2_C1_Y = 0
Pol2_C1_Z = 0
Pol2_C1_THETAX = 0
Pol2_C1_THETAY = 0
Pol2_C1_THETAZ = 0
Pol2_C2_X = 0
Pol2_C2_Y = 0
Pol2_C2_Z = 0
Pol2_C2_THETAX = 0
Pol2_C2_THETAY = 0
Pol2_C2_THETAZ = 0
ACQUISITION_POLHEMUS_PORTSERIE_6=1
INIT_CAN(1,1)
SET_CAN_REG(1,1,6,0)
SET_CAN_REG(1,1,7,0)
fpar_80 = SET_CAN_BAUDRATE(1,1,1000000)
'Reception de message ID 2 dans message objet 2, ID normal (pas étendu)
EN_RECEIVE(1,1,2,2,0)
CanA_C1_X = 0
CanA_C1_Y = 0
CanA_C1_Z = 0
CanA_C2_X = 0
CanA_C2_Y = 0
CanA_C2_Z = 0
CanA_FRAMEID = 0
INIT_CAN(1,2)
SET_CAN_REG(1,2,6,0)
SET_CAN_REG(1,2,7,0)
fpar_80 = SET_CAN_BAUDRATE(1,2,1000000)
'Reception de message ID 2 dans message objet 2, ID normal (pas étendu)
EN_RECEIVE(1,2,2,2,0)
CanB_C1_X = 0
CanB_C1_Y = 0
CanB_C1_Z = 0
CanB_FRAMEID = 0
TERMINER_SEQUENCE_TYPE = 0

EVENT : 
IN_TIMER = READ_TIMER()
temps = INDEX/FEG
Nouveau_Tab_X = 0
Nouveau_Tab_Y = 0
Nouveau_Tab_BOUTON1 = 0
Nouveau_Tab_BOUTON2 = 0
Nouveau_Tab_BOUTON3 = 0
IF (index=acquisition_SUMMA_2) THEN
	IF (Call_ReadSUMMA(Tab_X,Tab_Y,SUMMA_SWITCHES_2,2) = 255) then
		Tab_BOUTON1 = 0
		Tab_BOUTON2 = 0
		Tab_BOUTON3 = 0
		if (SUMMA_SWITCHES_2 = 1) then Tab_BOUTON1 = 1
		if (SUMMA_SWITCHES_2 = 2) then Tab_BOUTON2 = 1
		if (SUMMA_SWITCHES_2 = 3) then Tab_BOUTON3 = 1
		Nouveau_Tab_X = 1
  	Nouveau_Tab_Y = 1
  	Nouveau_Tab_BOUTON1 = 1
  	Nouveau_Tab_BOUTON2 = 1
  	Nouveau_Tab_BOUTON3 = 1
	ENDIF
	acquisition_SUMMA_2 = acquisition_SUMMA_2 + 17
ENDIF
Tab_TEMPS = temps + (READ_TIMER() - IN_TIMER)*25*10^(-9)
REM *****************************
REM ***DEBUT acquisition polhemus
IF (INDEX=ACQUISITION_POLHEMUS_PORTSERIE_3) THEN
     Call_lecture_fifo_3()
     Nouveau_Pol_C1_X = 0
     Nouveau_Pol_C1_Y = 0
     Nouveau_Pol_C1_Z = 0
     Nouveau_Pol_C1_THETAX = 0
     Nouveau_Pol_C1_THETAY = 0
     Nouveau_Pol_C1_THETAZ = 0
     Nouveau_Pol_C2_X = 0
     Nouveau_Pol_C2_Y = 0
     Nouveau_Pol_C2_Z = 0
     Nouveau_Pol_C2_THETAX = 0
     Nouveau_Pol_C2_THETAY = 0
     Nouveau_Pol_C2_THETAZ = 0
     Nouveau_Pol_C3_X = 0
     Nouveau_Pol_C3_Y = 0
     Nouveau_Pol_C3_Z = 0
     Nouveau_Pol_C3_THETAX = 0
     Nouveau_Pol_C3_THETAY = 0
     Nouveau_Pol_C3_THETAZ = 0
     Nouveau_Pol_C4_X = 0
     Nouveau_Pol_C4_Y = 0
     Nouveau_Pol_C4_Z = 0
     Nouveau_Pol_C4_THETAX = 0
     Nouveau_Pol_C4_THETAY = 0
     Nouveau_Pol_C4_THETAZ = 0
     IF (fin_trame_3=1) THEN
        Call_Calcul_x_y_z_ro_teta_phi_portserie_3()
        Pol_C1_X = coordonnees_fifo[1]
        Pol_C1_Y = coordonnees_fifo[2]
        Pol_C1_Z = coordonnees_fifo[3]
        Pol_C1_THETAX = coordonnees_fifo[6]
        Pol_C1_THETAY = coordonnees_fifo[5]
        Pol_C1_THETAZ = coordonnees_fifo[4]
        Nouveau_Pol_C1_X = 1
        Nouveau_Pol_C1_Y = 1
        Nouveau_Pol_C1_Z = 1
        Nouveau_Pol_C1_THETAX = 1
        Nouveau_Pol_C1_THETAY = 1
        Nouveau_Pol_C1_THETAZ = 1
        Pol_C2_X = coordonnees_fifo[7]
        Pol_C2_Y = coordonnees_fifo[8]
        Pol_C2_Z = coordonnees_fifo[9]
        Pol_C2_THETAX = coordonnees_fifo[12]
        Pol_C2_THETAY = coordonnees_fifo[11]
        Pol_C2_THETAZ = coordonnees_fifo[10]
        Nouveau_Pol_C2_X = 1
        Nouveau_Pol_C2_Y = 1
        Nouveau_Pol_C2_Z = 1
        Nouveau_Pol_C2_THETAX = 1
        Nouveau_Pol_C2_THETAY = 1
        Nouveau_Pol_C2_THETAZ = 1
        Pol_C3_X = coordonnees_fifo[13]
        Pol_C3_Y = coordonnees_fifo[14]
        Pol_C3_Z = coordonnees_fifo[15]
        Pol_C3_THETAX = coordonnees_fifo[18]
        Pol_C3_THETAY = coordonnees_fifo[17]
        Pol_C3_THETAZ = coordonnees_fifo[16]
        Nouveau_Pol_C3_X = 1
        Nouveau_Pol_C3_Y = 1
        Nouveau_Pol_C3_Z = 1
        Nouveau_Pol_C3_THETAX = 1
        Nouveau_Pol_C3_THETAY = 1
        Nouveau_Pol_C3_THETAZ = 1
        Pol_C4_X = coordonnees_fifo[19]
        Pol_C4_Y = coordonnees_fifo[20]
        Pol_C4_Z = coordonnees_fifo[21]
        Pol_C4_THETAX = coordonnees_fifo[24]
        Pol_C4_THETAY = coordonnees_fifo[23]
        Pol_C4_THETAZ = coordonnees_fifo[22]
        Nouveau_Pol_C4_X = 1
        Nouveau_Pol_C4_Y = 1
        Nouveau_Pol_C4_Z = 1
        Nouveau_Pol_C4_THETAX = 1
        Nouveau_Pol_C4_THETAY = 1
        Nouveau_Pol_C4_THETAZ = 1
        'Pol_TEMPS = temps + (READ_TIMER() - IN_TIMER)*25*10^(-9)
     ENDIF
     Pol_TEMPS = temps + (READ_TIMER() - IN_TIMER)*25*10^(-9)
     ACQUISITION_POLHEMUS_PORTSERIE_3=ACQUISITION_POLHEMUS_PORTSERIE_3 + 1'Mode continue
ENDIF
REM ***FIN acquisition polhemus
REM ***************************
REM *****************************
REM ***DEBUT acquisition Bird
Nouveau_Oiseau_X = 0
Nouveau_Oiseau_Y = 0
Nouveau_Oiseau_Z = 0
Nouveau_Oiseau_THETAX = 0
Nouveau_Oiseau_THETAY = 0
Nouveau_Oiseau_THETAZ = 0
IF (INDEX=ACQUISITION_FOB_PORTSERIE_4) THEN
  IF (ReadFOB(Oiseau_X,Oiseau_Y,Oiseau_Z,Oiseau_THETAX,Oiseau_THETAY,Oiseau_THETAZ,4) = 255) THEN
     Nouveau_Oiseau_X = 1
     Nouveau_Oiseau_Y = 1
     Nouveau_Oiseau_Z = 1
     Nouveau_Oiseau_THETAX = 1
     Nouveau_Oiseau_THETAY = 1
     Nouveau_Oiseau_THETAZ = 1
  ENDIF
  ACQUISITION_FOB_PORTSERIE_4 = ACQUISITION_FOB_PORTSERIE_4 + FEG/100
ENDIF
Oiseau_TEMPS = temps + (READ_TIMER() - IN_TIMER)*25*10^(-9)
REM ***************************
REM ***FIN acquisition Bird
REM *************************************
REM ***DEBUT acquisition frame CODAmotion
DO
  Coda_repSerial = read_fifo(1,5)
  IF(Coda_repSerial > -1) THEN
    IF(Coda_frameStartFound = 1) THEN
      Coda_dataSerial[Coda_byteCounter] = Coda_repSerial
      INC(Coda_byteCounter)
      IF(Coda_byteCounter = 3) THEN
        Coda_byteCounter = 1
        Coda_signBit =  Coda_dataSerial[2] AND 10000000b
        Coda_dataSerial[2] = Coda_dataSerial[2] AND 01111111b
        Coda_values[Coda_valuesCounter] = shift_left(Coda_dataSerial[2],8) + Coda_dataSerial[1]
        IF(Coda_signBit>0) THEN
          Coda_values[Coda_valuesCounter] = Coda_values[Coda_valuesCounter] - 32768
        ENDIF
        INC(Coda_valuesCounter)
        IF(Coda_valuesCounter = 11) THEN
          Coda_frameStartFound = 0
          Coda_valuesCounter = 1
          Coda_frameID = Coda_values[1]
          Coda_C1_X = Coda_values[2]/100.0
          Coda_C1_Y = Coda_values[3]/100.0
          Coda_C1_Z = Coda_values[4]/100.0
          Nouveau_Coda_C1_X = 1
          Nouveau_Coda_C1_Y = 1
          Nouveau_Coda_C1_Z = 1
          Coda_C2_X = Coda_values[5]/100.0
          Coda_C2_Y = Coda_values[6]/100.0
          Coda_C2_Z = Coda_values[7]/100.0
          Nouveau_Coda_C2_X = 1
          Nouveau_Coda_C2_Y = 1
          Nouveau_Coda_C2_Z = 1
          Coda_C3_X = Coda_values[8]/100.0
          Coda_C3_Y = Coda_values[9]/100.0
          Coda_C3_Z = Coda_values[10]/100.0
          Nouveau_Coda_C3_X = 1
          Nouveau_Coda_C3_Y = 1
          Nouveau_Coda_C3_Z = 1
        ENDIF
      ENDIF
    ELSE
      Coda_frameSynchroCode[2] = Coda_frameSynchroCode[1]
      Coda_frameSynchroCode[1] = Coda_repSerial
      IF(Coda_frameSynchroCode[1] = 80h) THEN
        IF(Coda_frameSynchroCode[2] = 00h) THEN
          Coda_frameStartFound = 1
        ENDIF
      ENDIF
    ENDIF
  ENDIF
UNTIL (Coda_repSerial = -1)
REM ***FIN acquisition frame CODAmotion
REM ***********************************
REM *****************************
REM ***DEBUT acquisition polhemus
IF (INDEX=ACQUISITION_POLHEMUS_PORTSERIE_6) THEN
        error=write_fifo(1,6,80)'P : mode à la demande
     Call_lecture_fifo_6()
     Nouveau_Pol2_C1_X = 0
     Nouveau_Pol2_C1_Y = 0
     Nouveau_Pol2_C1_Z = 0
     Nouveau_Pol2_C1_THETAX = 0
     Nouveau_Pol2_C1_THETAY = 0
     Nouveau_Pol2_C1_THETAZ = 0
     Nouveau_Pol2_C2_X = 0
     Nouveau_Pol2_C2_Y = 0
     Nouveau_Pol2_C2_Z = 0
     Nouveau_Pol2_C2_THETAX = 0
     Nouveau_Pol2_C2_THETAY = 0
     Nouveau_Pol2_C2_THETAZ = 0
     IF (fin_trame_6=1) THEN
        Call_Calcul_x_y_z_ro_teta_phi_portserie_6()
        Pol2_C1_X = coordonnees_fifo[1]
        Pol2_C1_Y = coordonnees_fifo[2]
        Pol2_C1_Z = coordonnees_fifo[3]
        Pol2_C1_THETAX = coordonnees_fifo[6]
        Pol2_C1_THETAY = coordonnees_fifo[5]
        Pol2_C1_THETAZ = coordonnees_fifo[4]
        Nouveau_Pol2_C1_X = 1
        Nouveau_Pol2_C1_Y = 1
        Nouveau_Pol2_C1_Z = 1
        Nouveau_Pol2_C1_THETAX = 1
        Nouveau_Pol2_C1_THETAY = 1
        Nouveau_Pol2_C1_THETAZ = 1
        Pol2_C2_X = coordonnees_fifo[7]
        Pol2_C2_Y = coordonnees_fifo[8]
        Pol2_C2_Z = coordonnees_fifo[9]
        Pol2_C2_THETAX = coordonnees_fifo[12]
        Pol2_C2_THETAY = coordonnees_fifo[11]
        Pol2_C2_THETAZ = coordonnees_fifo[10]
        Nouveau_Pol2_C2_X = 1
        Nouveau_Pol2_C2_Y = 1
        Nouveau_Pol2_C2_Z = 1
        Nouveau_Pol2_C2_THETAX = 1
        Nouveau_Pol2_C2_THETAY = 1
        Nouveau_Pol2_C2_THETAZ = 1
        'Pol2_TEMPS = temps + (READ_TIMER() - IN_TIMER)*25*10^(-9)
     ENDIF
     Pol2_TEMPS = temps + (READ_TIMER() - IN_TIMER)*25*10^(-9)
     ACQUISITION_POLHEMUS_PORTSERIE_6=ACQUISITION_POLHEMUS_PORTSERIE_6 + 50'Mode à la demande
ENDIF
REM ***FIN acquisition polhemus
REM ***************************
REM *************************************
REM ***DEBUT acquisition frame CODAmotion (CAN) n°1
IF (READ_MSG(1,1,2) = 2) THEN
  'Get current Marker Index
  CanA_currentMarkerIndex = CAN_MSG[2] AND 07Fh
  'Get Frame ID
  frameID = CAN_MSG[1]
  IF(shift_right(CAN_MSG[1],7) = 1) THEN
  frameID = frameID OR 0FFFFFF00h
  ENDIF
  CanA_frameID = frameID
  IF ((CanA_currentMarkerIndex >= 1) AND (CanA_currentMarkerIndex <= 2)) THEN
  'Get marker visibility 
  CanA_visibility[CanA_currentMarkerIndex] = shift_right(CAN_MSG[2],7)
  'Get Marker x value
  CanA_xValue[CanA_currentMarkerIndex] = CAN_MSG[3]*256 + CAN_MSG[4]
  IF(shift_right(CAN_MSG[3],7) = 1) THEN
    CanA_xValue[CanA_currentMarkerIndex] = CanA_xValue[CanA_currentMarkerIndex] OR 0FFFF0000h
  ENDIF
  'Get Marker y value
  CanA_yValue[CanA_currentMarkerIndex] = CAN_MSG[5]*256 + CAN_MSG[6]
  IF(shift_right(CAN_MSG[5],7) = 1) THEN
    CanA_yValue[CanA_currentMarkerIndex] = CanA_yValue[CanA_currentMarkerIndex] OR 0FFFF0000h
  ENDIF
  'Get Marker z value
  CanA_zValue[CanA_currentMarkerIndex] = CAN_MSG[7]*256 + CAN_MSG[8]
  IF(shift_right(CAN_MSG[7],7) = 1) THEN
    CanA_zValue[CanA_currentMarkerIndex] = CanA_zValue[CanA_currentMarkerIndex] OR 0FFFF0000h
  ENDIF
  ENDIF
  CanA_C1_X = CanA_xValue[1]/100.0
  CanA_C1_Y = CanA_yValue[1]/100.0
  CanA_C1_Z = CanA_zValue[1]/100.0
  Nouveau_CanA_C1_X = 1
  Nouveau_CanA_C1_Y = 1
  Nouveau_CanA_C1_Z = 1
  CanA_C2_X = CanA_xValue[2]/100.0
  CanA_C2_Y = CanA_yValue[2]/100.0
  CanA_C2_Z = CanA_zValue[2]/100.0
  Nouveau_CanA_C2_X = 1
  Nouveau_CanA_C2_Y = 1
  Nouveau_CanA_C2_Z = 1
ENDIF
REM ***FIN acquisition frame CODAmotion (CAN) n°1
REM ***********************************
REM *************************************
REM ***DEBUT acquisition frame CODAmotion (CAN) n°2
IF (READ_MSG(1,2,2) = 2) THEN
  'Get current Marker Index
  CanB_currentMarkerIndex = CAN_MSG[2] AND 07Fh
  'Get Frame ID
  frameID = CAN_MSG[1]
  IF(shift_right(CAN_MSG[1],7) = 1) THEN
  frameID = frameID OR 0FFFFFF00h
  ENDIF
  CanB_frameID = frameID
  IF ((CanB_currentMarkerIndex >= 1) AND (CanB_currentMarkerIndex <= 1)) THEN
  'Get marker visibility 
  CanB_visibility[CanB_currentMarkerIndex] = shift_right(CAN_MSG[2],7)
  'Get Marker x value
  CanB_xValue[CanB_currentMarkerIndex] = CAN_MSG[3]*256 + CAN_MSG[4]
  IF(shift_right(CAN_MSG[3],7) = 1) THEN
    CanB_xValue[CanB_currentMarkerIndex] = CanB_xValue[CanB_currentMarkerIndex] OR 0FFFF0000h
  ENDIF
  'Get Marker y value
  CanB_yValue[CanB_currentMarkerIndex] = CAN_MSG[5]*256 + CAN_MSG[6]
  IF(shift_right(CAN_MSG[5],7) = 1) THEN
    CanB_yValue[CanB_currentMarkerIndex] = CanB_yValue[CanB_currentMarkerIndex] OR 0FFFF0000h
  ENDIF
  'Get Marker z value
  CanB_zValue[CanB_currentMarkerIndex] = CAN_MSG[7]*256 + CAN_MSG[8]
  IF(shift_right(CAN_MSG[7],7) = 1) THEN
    CanB_zValue[CanB_currentMarkerIndex] = CanB_zValue[CanB_currentMarkerIndex] OR 0FFFF0000h
  ENDIF
  ENDIF
  CanB_C1_X = CanB_xValue[1]/100.0
  CanB_C1_Y = CanB_yValue[1]/100.0
  CanB_C1_Z = CanB_zValue[1]/100.0
  Nouveau_CanB_C1_X = 1
  Nouveau_CanB_C1_Y = 1
  Nouveau_CanB_C1_Z = 1
ENDIF
REM ***FIN acquisition frame CODAmotion (CAN) n°2
REM ***********************************

Trace = Pol_C4_THETAZ + Pol2_C2_X + Tab_BOUTON3 + Oiseau_THETAZ + Coda_C3_Z + CanA_C2_Y + CanB_FRAMEID


IF (TERMINER_SEQUENCE_TYPE=1) THEN
    END
ENDIF

INC(index)

FINISH :
error=write_fifo(1,3,99)  'c : fin mode continu
'Arrêt de la communication
error_FOB_4 = write_fifo(1,4,63)
