#pragma once

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

namespace tavilo::settings {

// The workstation's settings as plain values, as read from "Tavilo2.ini"
// next to the program. The field names are the keys of the file.
// Directories end with the path separator. The program's own record is
// kept by the shell; model operations are handed the values they need.
struct Configuration
{
    // [Repertoires]
    QString RepRacine;
    QString RepTraitements;
    QString RepActions;
    QString RepFonctions;
    QString RepFichiersInf;
    QString RepManips;
    QString RepADBasic;

    // [ADBasic]
    QString SystemType = QStringLiteral("ADWINPRO");
    int NbProcess = 1;
    int NumProcess = 1;
    int LinkAddress = 336;
    int adBasicVersion = 4;
    // The acquisition device behind calibration and monitoring: "Simulation"
    // (the simulated system) is the only one a workstation without a driver has.
    QString Peripherique = QStringLiteral("Simulation");

    // [TAVI2]
    QString LevelAppli = QStringLiteral("High");
    QString LevelRecupGene = QStringLiteral("TimeCritical");
    QString LevelAfficher = QStringLiteral("Normal");
    bool EnregStats = true;
    bool ShowAlphaBlending = true;
    bool Maximized = true;
    int Top_Position = 0;
    int Left_Position = 0;
    int width = 800;
    int height = 600;
    bool executeFormMaximized = true;
    int executeFormTop_Position = 0;
    int executeFormLeft_Position = 0;
    int executeFormWidth = 800;
    int executeFormHeight = 600;
    bool EnReseau = false;
    QString Mode = QStringLiteral("Client");
    QString IPServeur = QStringLiteral("192.168.0.1");
    QString Port = QStringLiteral("1000");

    // The five recent documents, most recent first; an empty entry is an
    // unused slot.
    std::array<QString, 5> recentFiles;

    // Derived once at load from the values read.
    QString adBasicProgramPath;  // RepADBasic + "ADbasic"
    QString adBasicCompilerPath; // RepADBasic + "ADbasicCompiler"
    QChar processorLetter;       // '9', 'B', or null for an unknown system type

    // The file the configuration comes from and is saved to.
    QString filePath;
    // What went wrong at load while the program can still go on, one line
    // each: the file could not be created, a value was refused (not a whole
    // number, out of its range) and its default is used. Empty when all went
    // well.
    QString loadWarning;
    // Why a file that exists could not be read at all: every value is then
    // the default, and the file is not written over. Empty when it was read.
    QString loadError;
};

// A setting given on a command line as "Section.Key=Value".
using ConfigurationOverride = QPair<QString, QString>; // "Section.Key", value

// The file next to the running program.
QString defaultConfigurationPath();
// Where the default directories are rooted: the program's own folder, which
// holds the template, the help and the function files.
QString defaultBaseDirectory();

// Every default, with the directories rooted at `baseDirectory`.
Configuration defaultConfiguration(const QString &baseDirectory);

// Reads the file with the defaults for missing keys, creates the file with
// every default when it does not exist, applies the overrides for this run
// only, then derives the ADbasic tool paths and the processor letter.
// Numbers are range-checked as they are read (NbProcess and NumProcess 1 to
// 9 with NumProcess not above NbProcess, adBasicVersion 4 or 5, LinkAddress
// 0 to 65535, Port 1 to 65535, window positions and sizes): a value
// that is not a whole number or lies outside is refused with a message in
// loadWarning that names the key, and the default is used. A file that
// cannot be read never makes this throw: see loadError.
Configuration loadConfiguration(const QString &filePath, const QString &baseDirectory,
                                const QList<ConfigurationOverride> &overrides = {});

// '9' for ADWINPRO and ADWINGOLD, 'B' for the II systems, null otherwise.
QChar processorLetterFor(const QString &systemType);

// The three saves write their keys into the file, keeping everything else.
// They throw platform::FileError when the file cannot be written.
void saveOptions(const Configuration &configuration);
void saveWindowPlacement(const Configuration &configuration);
void saveRecentFiles(const Configuration &configuration);

// Puts a newly opened document first in the recent files unless it is
// already there (then the order is kept), drops the sixth entry, and saves.
// Paths are compared without regard to letter case.
void addRecentFile(Configuration &configuration, const QString &path);

} // namespace tavilo::settings
