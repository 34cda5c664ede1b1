{ StimuliClass : les stimuli lus par les bibliothèques de simulation.

  Une fonction Stimulus joue dans ses sorties les signaux d'un fichier
  stimuli (".dat") : le code généré crée un TStimuli sur ce fichier dans INIT,
  demande à chaque période d'une sortie la valeur suivante de son signal
  (GetValue avec le nom du canal), puis libère les valeurs dans FINISH
  (FreeValues) et l'objet au déchargement de la bibliothèque.

  Le fichier, en petit-boutiste et sans remplissage :
    F  entier 32 bits   fréquence générale (Hz) à l'écriture du fichier
    D  réel 64 bits     durée en millisecondes
    C  entier 32 bits   nombre de canaux
    C fois : le nom du canal (octets, page de code 8 bits), CR LF, puis le
             diviseur (entier 32 bits) : la fréquence du canal est F / diviseur
    C fois : n = Trunc(f x D / 1000) + 1 réels 64 bits, les valeurs du canal.

  Un fichier incomplet ou incohérent est refusé avec un message qui le dit ;
  la lecture ne va jamais au-delà de la fin du fichier. }
unit StimuliClass;

{$mode delphi}
{$H+}

interface

uses
  Classes, SysUtils;

type
  TStimulus = class
  public
    Name: AnsiString;
    Divider: Integer;
    Frequency: Double;
    Values: array of Double;
    Position: Integer;
  end;

  TStimuli = class
  private
    FFileName: AnsiString;
    FFeg: Integer;
    FDuration: Double;
    FItems: array of TStimulus;
    procedure Read(const FileName: AnsiString);
  public
    constructor Create(const FileName: AnsiString);
    destructor Destroy; override;
    { The next value of the named channel's signal, one sample per call.
      After its last sample a signal keeps its last value, as an output of
      the real-time program keeps its value when no new one is waiting. }
    function GetValue(const Name: AnsiString): Double;
    { Releases the samples; GetValue then gives 0. }
    procedure FreeValues;
    { The stimulus of that name (exact comparison; the last one when several
      have it), or nil. }
    function Find(const Name: AnsiString): TStimulus;
    function Count: Integer;
    property FileName: AnsiString read FFileName;
    property Feg: Integer read FFeg;
    property Duration: Double read FDuration;
  end;

implementation

{ The generated source is in the 8-bit code page (Windows-1252), the file
  system and the host's messages are in UTF-8: a text that is not valid UTF-8
  is taken as Windows-1252 and converted. }
function AsUtf8(const Name: AnsiString): AnsiString;
const
  High1252: array[$80..$9F] of Word = (
    $20AC, $FFFD, $201A, $0192, $201E, $2026, $2020, $2021, $02C6, $2030, $0160, $2039, $0152, $FFFD, $017D, $FFFD,
    $FFFD, $2018, $2019, $201C, $201D, $2022, $2013, $2014, $02DC, $2122, $0161, $203A, $0153, $FFFD, $017E, $0178);
var
  I, Follow: Integer;
  B: Byte;
  Code: Word;
  Valid: Boolean;
begin
  { Valid UTF-8 (plain ASCII included) is kept as it is. }
  Valid := True;
  I := 1;
  while Valid and (I <= Length(Name)) do
  begin
    B := Ord(Name[I]);
    if B < $80 then Follow := 0
    else if (B and $E0) = $C0 then Follow := 1
    else if (B and $F0) = $E0 then Follow := 2
    else if (B and $F8) = $F0 then Follow := 3
    else Follow := -1;
    if (Follow < 0) or (I + Follow > Length(Name)) then
      Valid := False
    else
    begin
      while Valid and (Follow > 0) do
      begin
        Inc(I);
        Valid := (Ord(Name[I]) and $C0) = $80;
        Dec(Follow);
      end;
      Inc(I);
    end;
  end;
  if Valid then
  begin
    Result := Name;
    Exit;
  end;
  Result := '';
  for I := 1 to Length(Name) do
  begin
    B := Ord(Name[I]);
    if B < $80 then
    begin
      Result := Result + Name[I];
      Continue;
    end;
    if B <= $9F then Code := High1252[B] else Code := B;
    if Code < $800 then
      Result := Result + AnsiChar($C0 or (Code shr 6)) + AnsiChar($80 or (Code and $3F))
    else
      Result := Result + AnsiChar($E0 or (Code shr 12)) + AnsiChar($80 or ((Code shr 6) and $3F))
        + AnsiChar($80 or (Code and $3F));
  end;
end;

procedure Truncated(const FileName: AnsiString);
begin
  raise Exception.Create('Le fichier stimuli "' + AsUtf8(FileName) + '" est incomplet : il se termine avant la fin de ses données.');
end;

procedure ReadExactly(Stream: TStream; var Buffer; Size: LongInt; const FileName: AnsiString);
begin
  if (Size > 0) and (Stream.Read(Buffer, Size) <> Size) then
    Truncated(FileName);
end;

constructor TStimuli.Create(const FileName: AnsiString);
begin
  inherited Create;
  FFileName := FileName;
  if FileName <> '' then
    Read(FileName);
end;

destructor TStimuli.Destroy;
var
  I: Integer;
begin
  for I := 0 to High(FItems) do
    FItems[I].Free;
  FItems := nil;
  inherited Destroy;
end;

procedure TStimuli.Read(const FileName: AnsiString);
var
  Stream: TFileStream;
  Channels, I, Divider, N: LongInt;
  Ch: AnsiChar;
  Name: AnsiString;
  Stimulus: TStimulus;
  Samples: Double;
begin
  if not FileExists(AsUtf8(FileName)) then
    raise Exception.Create('Le fichier stimuli "' + AsUtf8(FileName) + '" n''existe pas.');
  try
    Stream := TFileStream.Create(AsUtf8(FileName), fmOpenRead or fmShareDenyNone);
  except
    raise Exception.Create('Le fichier stimuli "' + AsUtf8(FileName) + '" ne peut pas être ouvert.');
  end;
  try
    ReadExactly(Stream, FFeg, SizeOf(FFeg), FileName);
    ReadExactly(Stream, FDuration, SizeOf(FDuration), FileName);
    ReadExactly(Stream, Channels, SizeOf(Channels), FileName);
    if (FFeg <= 0) or not (FDuration >= 0) or (FDuration > 1e12) or (Channels < 0) then
      raise Exception.Create('Le fichier stimuli "' + AsUtf8(FileName) + '" n''est pas un fichier stimuli valide.');
    for I := 1 to Channels do
    begin
      { The name ends with CR LF. }
      Name := '';
      repeat
        ReadExactly(Stream, Ch, 1, FileName);
        Name := Name + Ch;
      until (Length(Name) >= 2) and (Name[Length(Name) - 1] = #13) and (Name[Length(Name)] = #10);
      SetLength(Name, Length(Name) - 2);
      ReadExactly(Stream, Divider, SizeOf(Divider), FileName);
      if Divider <= 0 then
        raise Exception.Create('Le canal "' + AsUtf8(Name) + '" du fichier stimuli "' + AsUtf8(FileName)
          + '" a un diviseur de fréquence invalide (' + IntToStr(Divider) + ').');
      Stimulus := TStimulus.Create;
      Stimulus.Name := Name;
      Stimulus.Divider := Divider;
      Stimulus.Frequency := FFeg / Divider;
      SetLength(FItems, Length(FItems) + 1);
      FItems[High(FItems)] := Stimulus;
    end;
    for I := 0 to High(FItems) do
    begin
      Samples := Int(FItems[I].Frequency * FDuration / 1000) + 1;
      { Never more samples than the bytes left can hold. }
      if Samples * SizeOf(Double) > Stream.Size - Stream.Position then
        Truncated(FileName);
      N := Trunc(Samples);
      SetLength(FItems[I].Values, N);
      ReadExactly(Stream, FItems[I].Values[0], N * SizeOf(Double), FileName);
    end;
  finally
    Stream.Free;
  end;
end;

function TStimuli.Find(const Name: AnsiString): TStimulus;
var
  I: Integer;
begin
  Result := nil;
  for I := High(FItems) downto 0 do
    if FItems[I].Name = Name then
    begin
      Result := FItems[I];
      Exit;
    end;
end;

function TStimuli.Count: Integer;
begin
  Result := Length(FItems);
end;

function TStimuli.GetValue(const Name: AnsiString): Double;
var
  Stimulus: TStimulus;
begin
  Stimulus := Find(Name);
  if Stimulus = nil then
    raise Exception.Create('Le fichier stimuli "' + AsUtf8(FFileName) + '" ne contient pas de signal pour le canal "'
      + AsUtf8(Name) + '".');
  if Length(Stimulus.Values) = 0 then
  begin
    Result := 0;
    Exit;
  end;
  if Stimulus.Position < Length(Stimulus.Values) then
  begin
    Result := Stimulus.Values[Stimulus.Position];
    Inc(Stimulus.Position);
  end
  else
    Result := Stimulus.Values[High(Stimulus.Values)];
end;

procedure TStimuli.FreeValues;
var
  I: Integer;
begin
  for I := 0 to High(FItems) do
  begin
    FItems[I].Values := nil;
    FItems[I].Position := 0;
  end;
end;

end.
