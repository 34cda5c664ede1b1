<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/"><html><head><title>Résumé du protocole</title>
<link rel="stylesheet" type="text/css" href="Tavilo.css"/>
</head>
<body><xsl:apply-templates select="ROOT"/></body></html>
</xsl:template>

<!-- The fifth line above is rewritten by "Nouveau" to point at the CSS file
     of the installation: keep it there, alone on its line. -->

<xsl:template match="ROOT">
  <h1>
    <xsl:text>Protocole : </xsl:text>
    <xsl:choose>
      <xsl:when test="normalize-space(EXPERIENCE/@NOM) != ''"><xsl:value-of select="EXPERIENCE/@NOM"/></xsl:when>
      <xsl:otherwise><i>sans nom</i></xsl:otherwise>
    </xsl:choose>
  </h1>
  <p class="sommaire">
    <a href="#parametres">Paramètres généraux</a> | <a href="#voies">Voies</a> |
    <a href="#sequences">Séquences types</a> | <a href="#options">Options d'exécution</a> |
    <a href="#sessions">Sessions</a> | <a href="#sujets">Sujets</a>
  </p>
  <xsl:apply-templates select="EXPERIENCE"/>
  <xsl:call-template name="voies"/>
  <xsl:call-template name="sequences"/>
  <xsl:call-template name="options"/>
  <xsl:call-template name="sessions"/>
  <xsl:call-template name="sujets"/>
</xsl:template>

<!-- General parameters -->
<xsl:template match="EXPERIENCE">
  <h2><a name="parametres"></a>Paramètres généraux</h2>
  <table class="fiche" border="1" cellspacing="0" cellpadding="4">
    <tr><th>Nom de l'expérience</th><td><xsl:value-of select="@NOM"/></td></tr>
    <tr><th>Fréquence d'échantillonnage générale</th><td><xsl:value-of select="@FEG"/> Hz</td></tr>
  </table>
  <h3>Description</h3>
  <xsl:choose>
    <xsl:when test="DESCRIPTIF">
      <div class="description"><xsl:for-each select="DESCRIPTIF"><p><xsl:value-of select="@TEXT"/></p></xsl:for-each></div>
    </xsl:when>
    <xsl:otherwise><p class="vide">Aucune description.</p></xsl:otherwise>
  </xsl:choose>
</xsl:template>

<!-- Channels by kind -->
<xsl:template name="voies">
  <h2><a name="voies"></a>Voies</h2>

  <h3>Entrées analogiques (plage <xsl:value-of select="CTRLEAN/@AMPLITUDE"/>,
    <xsl:choose><xsl:when test="CTRLEAN/@SEDIFF = 'DIFF'">différentielles</xsl:when><xsl:otherwise>asymétriques (single ended)</xsl:otherwise></xsl:choose>)</h3>
  <xsl:choose>
    <xsl:when test="EAN">
      <table border="1" cellspacing="0" cellpadding="3">
        <tr><th>Nom</th><th>N°</th><th>Fréquence (Hz)</th><th>Gain</th><th>Unité</th><th>Plage électrique (V)</th><th>Plage physique</th><th>Tampon</th></tr>
        <xsl:for-each select="EAN">
          <tr><td class="nom"><xsl:value-of select="@NOM"/></td><td><xsl:value-of select="@NUMERO"/></td><td><xsl:value-of select="@FE"/></td>
            <td><xsl:value-of select="@GAIN"/></td><td><xsl:value-of select="@UNITE"/></td>
            <td><xsl:value-of select="@AMIN"/> … <xsl:value-of select="@AMAX"/></td>
            <td><xsl:value-of select="@UMIN"/> … <xsl:value-of select="@UMAX"/></td>
            <td><xsl:value-of select="@TAILLETAMPON"/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:when>
    <xsl:otherwise><p class="vide">Aucune.</p></xsl:otherwise>
  </xsl:choose>

  <h3>Sorties analogiques (plage <xsl:value-of select="CTRLSAN/@AMPLITUDE"/>)</h3>
  <xsl:choose>
    <xsl:when test="SAN">
      <table border="1" cellspacing="0" cellpadding="3">
        <tr><th>Nom</th><th>N°</th><th>Fréquence (Hz)</th><th>Tampon</th></tr>
        <xsl:for-each select="SAN">
          <tr><td class="nom"><xsl:value-of select="@NOM"/></td><td><xsl:value-of select="@NUMERO"/></td>
            <td><xsl:value-of select="@FE"/></td><td><xsl:value-of select="@TAILLETAMPON"/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:when>
    <xsl:otherwise><p class="vide">Aucune.</p></xsl:otherwise>
  </xsl:choose>

  <h3>Entrées et sorties numériques (<xsl:value-of select="CTRLESNUM/@FE"/> Hz)</h3>
  <xsl:choose>
    <xsl:when test="ENUM or SNUM">
      <table border="1" cellspacing="0" cellpadding="3">
        <tr><th>Nom</th><th>Sens</th><th>Bit</th><th>Tampon</th></tr>
        <xsl:for-each select="ENUM">
          <tr><td class="nom"><xsl:value-of select="@NOM"/></td><td>entrée</td><td><xsl:value-of select="@NUMERO"/></td><td><xsl:value-of select="@TAILLETAMPON"/></td></tr>
        </xsl:for-each>
        <xsl:for-each select="SNUM">
          <tr><td class="nom"><xsl:value-of select="@NOM"/></td><td>sortie</td><td><xsl:value-of select="@NUMERO"/></td><td><xsl:value-of select="@TAILLETAMPON"/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:when>
    <xsl:otherwise><p class="vide">Aucune.</p></xsl:otherwise>
  </xsl:choose>

  <h3>Canaux internes</h3>
  <xsl:choose>
    <xsl:when test="CANINT">
      <table border="1" cellspacing="0" cellpadding="3">
        <tr><th>Nom</th><th>Genre</th><th>Fréquence (Hz) ou n° de paramètre</th><th>Taille</th><th>Format</th><th>Propager</th><th>Valeur initiale</th></tr>
        <xsl:for-each select="CANINT">
          <tr><td class="nom"><xsl:value-of select="@NOM"/></td>
            <td><xsl:choose><xsl:when test="@GENRE = 'PARAMETRE'">paramètre</xsl:when><xsl:otherwise>signal interne</xsl:otherwise></xsl:choose></td>
            <td><xsl:value-of select="@FENUMPAR"/></td><td><xsl:value-of select="@TAILLE"/></td><td><xsl:value-of select="@FORMAT"/></td>
            <td><xsl:choose><xsl:when test="@PROPAG = '1'">oui</xsl:when><xsl:otherwise>non</xsl:otherwise></xsl:choose></td>
            <td><xsl:value-of select="@VALEUR"/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:when>
    <xsl:otherwise><p class="vide">Aucun.</p></xsl:otherwise>
  </xsl:choose>

  <h3>Capteurs sur port série</h3>
  <xsl:choose>
    <xsl:when test="PSERIE">
      <table border="1" cellspacing="0" cellpadding="3">
        <tr><th>Port</th><th>Nom</th><th>Système</th><th>Liaison</th><th>Mode</th><th>Fréquence (Hz)</th><th>Capteurs</th></tr>
        <xsl:for-each select="PSERIE">
          <tr><td><xsl:value-of select="@NUMERO"/></td><td class="nom"><xsl:value-of select="@NOM"/></td><td><xsl:value-of select="@SYSTEME"/></td>
            <td><xsl:value-of select="@BAUDRATE"/> bit/s, <xsl:value-of select="@NBBITDATA"/> bits, stop <xsl:value-of select="@NBBITSTOP"/>, parité <xsl:value-of select="@PARITE"/>, <xsl:value-of select="@FLUX"/></td>
            <td><xsl:value-of select="@MODE"/></td><td><xsl:value-of select="@FREQUENCE"/></td><td><xsl:value-of select="@NBCAPTEURS"/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:when>
    <xsl:otherwise><p class="vide">Aucun.</p></xsl:otherwise>
  </xsl:choose>
</xsl:template>

<!-- Trial types with their blocks and functions -->
<xsl:template name="sequences">
  <h2><a name="sequences"></a>Séquences types</h2>
  <xsl:if test="not(ST)"><p class="vide">Aucune séquence type.</p></xsl:if>
  <xsl:for-each select="ST">
    <h3><xsl:value-of select="position()"/>. <xsl:value-of select="@NOM"/></h3>
    <p class="detail">Affichage plein écran : <xsl:call-template name="ouinon"><xsl:with-param name="flag" select="@FULLSCREEN"/></xsl:call-template> ;
      barre d'état : <xsl:call-template name="ouinon"><xsl:with-param name="flag" select="@STATUSBAR"/></xsl:call-template></p>
    <ul class="blocs"><xsl:apply-templates select="BLOC"/></ul>
  </xsl:for-each>
</xsl:template>

<xsl:template match="BLOC">
  <li><span class="bloc"><xsl:value-of select="@NOM"/></span>
    <xsl:if test="FONCTION or BLOC">
      <ul>
        <xsl:apply-templates select="FONCTION"/>
        <xsl:apply-templates select="BLOC"/>
      </ul>
    </xsl:if>
  </li>
</xsl:template>

<xsl:template match="FONCTION">
  <li>
    <span class="genre"><xsl:choose>
      <xsl:when test="@GENRE = 'A'">Action</xsl:when>
      <xsl:when test="@GENRE = 'T'">Traitement</xsl:when>
      <xsl:when test="@GENRE = 'S'">Stimulus</xsl:when>
      <xsl:otherwise><xsl:value-of select="@GENRE"/></xsl:otherwise>
    </xsl:choose></span>
    <xsl:text> « </xsl:text><b><xsl:value-of select="@TITRE"/></b><xsl:text> » (</xsl:text>
    <xsl:value-of select="@FICHIER"/><xsl:text>)</xsl:text>
    <xsl:if test="ENTREE"> ; entrées : <xsl:for-each select="ENTREE"><xsl:if test="position() > 1">, </xsl:if><xsl:value-of select="@NOM"/></xsl:for-each></xsl:if>
    <xsl:if test="SORTIE"> ; sorties : <xsl:for-each select="SORTIE"><xsl:if test="position() > 1">, </xsl:if><xsl:value-of select="@NOM"/></xsl:for-each></xsl:if>
    <xsl:if test="PARAM"> ; paramètres : <xsl:for-each select="PARAM"><xsl:if test="position() > 1">, </xsl:if><xsl:value-of select="@NOM"/></xsl:for-each></xsl:if>
    <xsl:if test="@DUREE != '0'"> ; durée : <xsl:value-of select="@DUREE"/> s</xsl:if>
  </li>
</xsl:template>

<!-- Execution options of each trial type -->
<xsl:template name="options">
  <h2><a name="options"></a>Options d'exécution</h2>
  <xsl:for-each select="FORMATNOMFICHIERSSAVE">
    <p>Nom des fichiers de données :
      <xsl:if test="@UseNOMCANAL = '1'"> [canal]</xsl:if>
      <xsl:if test="@UseNOMST = '1'"> [séquence type]</xsl:if>
      <xsl:if test="@UseNOMSESSION = '1'"> [nom de session]</xsl:if>
      <xsl:if test="@UseNUMSESSION = '1'"> [n° de session]</xsl:if>
      <xsl:if test="@UseNUMESSAI = '1'"> [n° d'essai]</xsl:if>
    </p>
  </xsl:for-each>
  <xsl:if test="not(ST)"><p class="vide">Aucune séquence type.</p></xsl:if>
  <xsl:for-each select="ST">
    <h3><xsl:value-of select="@NOM"/></h3>
    <table class="fiche" border="1" cellspacing="0" cellpadding="3">
      <tr><th>Voies enregistrées</th><td><xsl:for-each select="LISTECANAUXENREG"><xsl:if test="position() > 1">, </xsl:if><xsl:value-of select="@NOMCANAL"/></xsl:for-each>
        <xsl:if test="not(LISTECANAUXENREG)"><i>aucune</i></xsl:if></td></tr>
      <tr><th>Voies visualisées</th><td><xsl:for-each select="LISTECANAUXVISU"><xsl:if test="position() > 1">, </xsl:if><xsl:value-of select="@NOMCANAL"/></xsl:for-each>
        <xsl:if test="not(LISTECANAUXVISU)"><i>aucune</i></xsl:if></td></tr>
    </table>
    <xsl:if test="GRAPHES">
      <table border="1" cellspacing="0" cellpadding="3">
        <tr><th>Graphe</th><th>Type</th><th>Durée affichée</th><th>Échelle Y</th><th>Échelle X</th><th>Courbes</th></tr>
        <xsl:for-each select="GRAPHES">
          <tr><td><xsl:value-of select="position()"/></td><td><xsl:value-of select="@GENRE"/></td><td><xsl:value-of select="@TEMPSVISU"/></td>
            <td><xsl:choose><xsl:when test="@ECHELLEYAUTO = '1'">automatique</xsl:when><xsl:otherwise><xsl:value-of select="@YMIN"/> … <xsl:value-of select="@YMAX"/></xsl:otherwise></xsl:choose></td>
            <td><xsl:choose><xsl:when test="@ECHELLEXAUTO = '1'">automatique</xsl:when><xsl:otherwise><xsl:value-of select="@XMIN"/> … <xsl:value-of select="@XMAX"/></xsl:otherwise></xsl:choose></td>
            <td><xsl:for-each select="COURBES"><xsl:if test="position() > 1"><br/></xsl:if><xsl:value-of select="@NOMCANALORDO"/> = f(<xsl:value-of select="@NOMCANALABSC"/>)</xsl:for-each></td></tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:for-each>
</xsl:template>

<!-- Sessions and subjects -->
<xsl:template name="sessions">
  <h2><a name="sessions"></a>Sessions</h2>
  <xsl:if test="not(SESSION)"><p class="vide">Aucune session.</p></xsl:if>
  <xsl:for-each select="SESSION">
    <h3><xsl:value-of select="@NOM"/> : <xsl:value-of select="count(ESSAI)"/> essai(s)</h3>
    <xsl:call-template name="essais"/>
  </xsl:for-each>
</xsl:template>

<xsl:template name="essais">
  <xsl:if test="ESSAI">
    <table border="1" cellspacing="0" cellpadding="3">
      <tr><th>Essai</th><th>Séquence type</th><th>Démarrage</th><th>État</th></tr>
      <xsl:for-each select="ESSAI">
        <tr><td><xsl:value-of select="position()"/></td><td><xsl:value-of select="@NOMST"/></td><td><xsl:value-of select="@MODEDEM"/></td>
          <td><xsl:choose><xsl:when test="@ETAT = 'EFFECTUE'">effectué</xsl:when><xsl:otherwise>non effectué</xsl:otherwise></xsl:choose></td></tr>
      </xsl:for-each>
    </table>
  </xsl:if>
</xsl:template>

<xsl:template name="sujets">
  <h2><a name="sujets"></a>Sujets</h2>
  <xsl:if test="not(SUJET)"><p class="vide">Aucun sujet.</p></xsl:if>
  <xsl:for-each select="SUJET">
    <h3><xsl:value-of select="@NOM"/></h3>
    <xsl:if test="normalize-space(@PARAMSFILEPATH) != ''"><p class="detail">Fichier de paramètres : <xsl:value-of select="@PARAMSFILEPATH"/></p></xsl:if>
    <xsl:if test="ATTRIBUT">
      <table class="fiche" border="1" cellspacing="0" cellpadding="3">
        <xsl:for-each select="ATTRIBUT"><tr><th><xsl:value-of select="@NOM"/></th><td><xsl:value-of select="@VALEUR"/></td></tr></xsl:for-each>
      </table>
    </xsl:if>
    <xsl:choose>
      <xsl:when test="SESSION">
        <table border="1" cellspacing="0" cellpadding="3">
          <tr><th>Session</th><th>Essais</th><th>Effectués</th></tr>
          <xsl:for-each select="SESSION">
            <tr><td><xsl:value-of select="@NOM"/></td><td><xsl:value-of select="count(ESSAI)"/></td>
              <td><xsl:value-of select="count(ESSAI[@ETAT = 'EFFECTUE'])"/></td></tr>
          </xsl:for-each>
        </table>
      </xsl:when>
      <xsl:otherwise><p class="vide">Aucune session pour ce sujet.</p></xsl:otherwise>
    </xsl:choose>
  </xsl:for-each>
</xsl:template>

<xsl:template name="ouinon">
  <xsl:param name="flag"/>
  <xsl:choose><xsl:when test="$flag = '1'">oui</xsl:when><xsl:otherwise>non</xsl:otherwise></xsl:choose>
</xsl:template>

</xsl:stylesheet>
