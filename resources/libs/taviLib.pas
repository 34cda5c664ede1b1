{ taviLib : l'unité que chaque bibliothèque de simulation générée utilise.

  Elle apporte deux choses :
  - DLLProc, que le code généré renseigne pour libérer ses stimuli quand la
    bibliothèque est déchargée (Free Pascal n'en a pas hors de Windows : elle
    est appelée ici, avec la raison 0, depuis la finalisation de l'unité, qui
    s'exécute au déchargement de la bibliothèque) ;
  - le lien avec l'hôte de simulation (tavilo-simhost) : au chargement, si le
    programme hôte exporte "tavilo_simhost_attach", elle lui remet une
    procédure qui exécute un lot de pas en interceptant toute faute Pascal
    (division par zéro, accès mémoire invalide, erreur d'intervalle,
    exception) et la décrit en français, pour que l'hôte la signale au lieu
    de s'arrêter. Dans tout autre programme elle ne fait rien. }
unit taviLib;

{$mode delphi}
{$H+}

interface

var
  DLLProc: procedure(Reason: Integer);

implementation

uses
  SysUtils, Math
  {$IFDEF UNIX}, BaseUnix, dl{$ENDIF}
  {$IFDEF WINDOWS}, Windows{$ENDIF};

const
  { Version of the contract between this unit and the host. }
  HostContractVersion = 1;

type
  TGuardedBody = procedure(Context: Pointer); cdecl;
  TGuard = function(Body: TGuardedBody; Context: Pointer; Message: PAnsiChar;
    Capacity: Integer): Integer; cdecl;
  THostAttach = procedure(Version: Integer; Guard: TGuard); cdecl;

{$IFDEF UNIX}
{ The run-time library's own handler, which turns a processor fault into a
  run-time error and so into an exception. A library restores the host's
  handlers after its initialisation; the guard puts this one back. }
procedure InstallDefaultSignalHandler(SigNum: LongInt; out OldAct: SigActionRec);
  external name '_FPC_INSTALLDEFAULTSIGHANDLER';

var
  SignalsInstalled: Boolean = False;

procedure InstallFaultHandlers;
var
  Previous: SigActionRec;
begin
  if SignalsInstalled then
    Exit;
  InstallDefaultSignalHandler(SIGFPE, Previous);
  InstallDefaultSignalHandler(SIGSEGV, Previous);
  InstallDefaultSignalHandler(SIGBUS, Previous);
  InstallDefaultSignalHandler(SIGILL, Previous);
  SignalsInstalled := True;
end;
{$ELSE}
procedure InstallFaultHandlers;
begin
end;
{$ENDIF}

function FaultText(E: Exception): AnsiString;
begin
  if (E is EDivByZero) or (E is EZeroDivide) then
    Result := 'Division par zéro'
  else if E is EAccessViolation then
    Result := 'Accès mémoire invalide'
  else if E is ERangeError then
    Result := 'Erreur d''intervalle : indice ou valeur hors des limites permises'
  else if E is EIntOverflow then
    Result := 'Dépassement de capacité d''un entier'
  else if E is EOverflow then
    Result := 'Dépassement de capacité en virgule flottante'
  else if E is EUnderflow then
    Result := 'Valeur trop petite en virgule flottante'
  else if E is EInvalidOp then
    Result := 'Opération en virgule flottante invalide'
  else if E is EStackOverflow then
    Result := 'Débordement de pile'
  else if E is EOutOfMemory then
    Result := 'Mémoire insuffisante'
  else if E is EInvalidPointer then
    Result := 'Opération de pointeur invalide'
  else if E is EInvalidCast then
    Result := 'Transtypage invalide'
  else if E is EInOutError then
    Result := 'Erreur d''entrée-sortie (code ' + IntToStr(EInOutError(E).ErrorCode) + ')'
  else
    Result := E.Message;
end;

{ Runs Body(Context) with the floating-point exceptions of a Delphi program
  unmasked (so that 1/0.0 is a division by zero, as on the workstation the
  trial types were written for) and every fault caught. Returns 0 when Body
  ran to its end, 1 when a fault stopped it; Message then holds its text
  (nul-terminated, cut to Capacity). }
function RunGuarded(Body: TGuardedBody; Context: Pointer; Message: PAnsiChar;
  Capacity: Integer): Integer; cdecl;
var
  Saved: TFPUExceptionMask;
  Text: AnsiString;
begin
  Result := 0;
  Text := '';
  InstallFaultHandlers;
  Saved := SetExceptionMask([exDenormalized, exUnderflow, exPrecision]);
  try
    try
      Body(Context);
    except
      on E: Exception do
      begin
        Result := 1;
        Text := FaultText(E);
      end
      else
      begin
        Result := 1;
        Text := 'Exception inconnue';
      end;
    end;
  finally
    SetExceptionMask(Saved);
  end;
  if (Result <> 0) and (Message <> nil) and (Capacity > 0) then
    StrPLCopy(Message, Text, Capacity - 1);
end;

procedure AttachToHost;
var
  Attach: THostAttach;
{$IFDEF UNIX}
  Program_: Pointer;
{$ENDIF}
begin
  Attach := nil;
{$IFDEF UNIX}
  Program_ := dlopen(nil, RTLD_NOW);
  if Program_ <> nil then
  begin
    Attach := THostAttach(dlsym(Program_, 'tavilo_simhost_attach'));
    dlclose(Program_);
  end;
{$ENDIF}
{$IFDEF WINDOWS}
  Attach := THostAttach(GetProcAddress(GetModuleHandle(nil), 'tavilo_simhost_attach'));
{$ENDIF}
  if Assigned(Attach) then
    Attach(HostContractVersion, @RunGuarded);
end;

initialization
  DLLProc := nil;
  AttachToHost;

finalization
  if Assigned(DLLProc) then
    DLLProc(0);
end.
