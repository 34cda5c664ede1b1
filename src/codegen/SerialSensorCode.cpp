// Serial sensors in the real-time program. Each device type has its own
// set-up and reading; what they share (the system include, the port reset,
// routine files added once) is done here once.

#include "codegen/SerialSensorCode.h"

#include "codegen/AssemblyContext.h"
#include "document/XMLClasses.h"
#include "hardware/ChannelTable.h"
#include "hardware/SerialSensors.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "settings/Configuration.h"

#include <algorithm>

namespace tavilo::codegen {

using namespace document;
namespace device = hardware::device;

namespace {

const QString Empty;
const QString Tab = QStringLiteral("\t");
// Starts with an underscore because the port name goes in front of it, giving an assignment to
// that port's _TEMPS variable. The timer difference since IN_TIMER is scaled and added to temps: a
// difference of 400 adds 400 * 25 * 10^(-9) = 0.00001.
const QString TimeStamp = QStringLiteral("_TEMPS = temps + (READ_TIMER() - IN_TIMER)*25*10^(-9)");

// Builds a comment line for the generated program: stars(3) gives "REM ***". The lines frame
// blocks for a human reader and have no effect on what the program does.
QString stars(int count)
{
    return QStringLiteral("REM ") + QString(count, u'*');
}

// QString::number ignores the user's locale, so 115200 is written as digits alone. A thousands
// separator would break the argument lists these texts are pasted into.
QString number(qint64 value)
{
    return QString::number(value);
}

// Writes the code of one port into the program lists shared by the whole assembly. add() picks one
// method by device type, and that method appends text to the declarations, the start-up lines
// (lowinit), the event lines, and where the device needs them the finish lines and subroutines.
// Names are made unique per port by its name N or its number n, while the few names without either
// are shared between ports and must be declared with care.
class PortCode
{
public:
    // Takes everything by reference or as a short copy, so the port and the context must outlive
    // the object. The two short names differ by case alone: N is the port's name, used as a prefix
    // for variables, and n is its number already turned into text for pasting into calls.
    PortCode(const TXMLPSERIEType &port, AssemblyContext &context)
        : m_port(port)
        , m_context(context)
        , l(context.lists)
        , N(port.NOM())
        , n(number(port.NUMERO()))
        , K(port.NBCAPTEURS())
        , m_pro(!isGoldFamily(context.system))
    {
    }

    // Adds the system include, then the code for the device. The comparison with the device names
    // is exact, so a type that matches none of them adds no declarations, start-up lines or event
    // lines.
    void add()
    {
        // Tests the exact system kind, unlike portReset() and m_pro, which go by family. A system
        // that belongs to a family without being Pro or Gold itself therefore gets no include from
        // here.
        if (m_context.system == SystemKind::Pro)
            l.addInclude(QStringLiteral("#INCLUDE ADWPEXT.INC"));
        else if (m_context.system == SystemKind::Gold)
            l.addInclude(QStringLiteral("#INCLUDE ADWGCAN.INC"));

        const QString type = m_port.SYSTEME();
        if (type == device::Ice)
            ice();
        else if (type == device::SummaGrid)
            summaGrid();
        else if (type == device::Polhemus)
            polhemus();
        else if (type == device::Bird)
            bird();
        else if (type == device::Coda)
            coda();
        else if (type == device::CodaCan)
            codaCan();
        // BERGERLAHR and the others: the system include only.
    }

private:
    // ---------------------------------------------------------------- shared

    // "rs_reset" once for all the ports of the program.
    void portReset()
    {
        // Stays empty for a system in neither family, and the test below then adds nothing.
        QString line;
        if (isProFamily(m_context.system))
            line = QStringLiteral("rs_reset(1)");
        else if (isGoldFamily(m_context.system))
            line = QStringLiteral("rs_reset()");
        // The whole line is compared, so the second serial port finds the first one's reset and
        // adds none. Callers run this before they append their rs_init, which puts the reset ahead
        // of the first port's set-up. A reset repeated for each port would land after the set-up
        // of the ports before it.
        if (!line.isEmpty() && !l.lowinit.contains(line))
            l.lowinit << line;
    }

    // Declared noreturn because code() and portInit() rely on it: the paths that end here have no
    // value to return or assign.
    [[noreturn]] void refuse(const QString &what, const QString &value) const
    {
        // The four-argument form of arg() fills all the places in one pass, so a port name that
        // itself contains "%1" is left as it is. The text in "what" carries its French article,
        // since it follows "a" in the sentence.
        throw Error(QStringLiteral("Le port série %1 (\"%2\") a %3 \"%4\", qui n'a pas de code pour "
                                   "l'initialisation du port : choisissez une valeur de la liste.")
                        .arg(n, N, what, value));
    }

    // Turns a setting's text into the number that rs_init expects, by searching the pairs in
    // order. The match is exact, including case and spaces, so the texts in the callers' tables
    // must stay the same as the values stored in the document.
    QString code(const QString &what, const QString &value,
                 std::initializer_list<std::pair<const char *, int>> codes) const
    {
        // Inside the loop "code" is the number of the current pair and hides the method of the
        // same name.
        for (const auto &[text, code] : codes) {
            if (value == QLatin1String(text))
                return number(code);
        }
        // Reached when no pair matches. Generation stops with an error naming the port, rather
        // than going on with a default the user did not choose.
        refuse(what, value);
    }

    // The port initialisation; the Pro form takes the module number first.
    QString portInit(bool proForm) const
    {
        // All the settings are converted before the line is put together, so an unsupported value
        // throws and no partial rs_init is returned.
        const QString parity = code(QStringLiteral("la parité"), m_port.PARITE(),
                                    {{"Sans", 0}, {"Paire", 1}, {"Impaire", 2}});
        // Comparing doubles with == works here because 1.0, 1.5 and 2.0 are exactly representable.
        // The codes are 0, 1 and 2 in that order, not the number of bits, and any other count is
        // refused.
        const double stopBits = m_port.NBBITSTOP();
        QString stop;
        if (stopBits == 1.0)
            stop = QStringLiteral("0");
        else if (stopBits == 1.5)
            stop = QStringLiteral("1");
        else if (stopBits == 2.0)
            stop = QStringLiteral("2");
        else
            refuse(QStringLiteral("le nombre de bits de stop"), codeReal(stopBits));
        const QString handshake = code(QStringLiteral("le contrôle de flux"), m_port.FLUX(),
                                       {{"no handshake (DTR/DSR)", 0},
                                        {"Hardware handshake (RTS/CTS)", 1},
                                        {"software handshake (Xon/Xoff)", 2},
                                        {"RS485", 3}});
        // The order is port, baud rate, parity, data bits, stop code, handshake. Port 2 at 9600
        // baud with parity "Sans", 8 data bits, 1 stop bit and no handshake gives
        // "rs_init(1,2,9600,0,8,0,0)" in the Pro form, and the same without the leading "1,"
        // otherwise.
        return (proForm ? QStringLiteral("rs_init(1,") : QStringLiteral("rs_init(")) + n + u','
               + number(m_port.BAUDRATE()) + u',' + parity + u',' + number(m_port.NBBITDATA()) + u',' + stop + u','
               + handshake + u')';
    }

    // Events between two readings: round(FEG / FREQUENCE).
    QString period() const
    {
        return number(hardware::channelPeriod(m_context.feg, m_port.FREQUENCE(), N));
    }

    // Variables several ports or channels may share are declared by the
    // first that needs them.
    void declareOnce(const QString &name, const QString &line)
    {
        // Looks for the name and not for the whole line, so the type given by the first port
        // stands. For instance "error" is a LONG if a SummaGrid port comes first and a SHORT if a
        // Polhemus port does, and a second DIM of the same name is avoided either way.
        if (l.declaration.lineDeclaring(name) < 0)
            l.declaration.append(line);
    }

    // "w(t)": a write of one byte to the port in the Pro form.
    QString w(const QString &tail) const { return QStringLiteral("error=write_fifo(1,") + n + tail; }

    // ---------------------------------------------------------------- ICE

    void ice()
    {
        // The conversion library exists in two files, one for each form of the serial calls. This
        // device gets its library and port set-up here, but no variables and no event lines.
        m_context.addLibraryOnce(m_pro ? QStringLiteral("Fonctions/Inf/ConvIEEE754SendICE.INC")
                                       : QStringLiteral("Fonctions/Inf/ConvIEEE754SendICEGold.INC"));
        portReset();
        // The set-up follows the family's form, as for the Bird. The other serial devices below
        // use the Pro form throughout.
        l.lowinit << QStringLiteral("'Init port serie ICE") << portInit(m_pro);
    }

    // ---------------------------------------------------------------- SummaGrid IV

    void summaGrid()
    {
        // The period and the port set-up are worked out before anything else in this method,
        // because portInit() throws on a setting it cannot translate. No tablet line has been
        // added at that point.
        const QString t = period();
        // The Pro form is fixed here to agree with the reads and writes below, which also name
        // module 1. Changing one means changing the others.
        const QString init = portInit(true);
        m_context.addLibraryOnce(QStringLiteral("Fonctions/Inf/SummaGridIV.INC"));
        portReset();
        l.lowinit << QStringLiteral("'Init port serie SUMA") << init;

        // These two names carry the port number, while the measured values carry the port name.
        // Both kinds stay distinct when several tablets are configured, as long as names and
        // numbers are.
        const QString switches = QStringLiteral("SUMMA_SWITCHES_") + n;
        const QString next = QStringLiteral("acquisition_SUMMA_") + n;
        const QStringList &values = hardware::summaGridValues();
        DeclarationList &d = l.declaration;
        d.append(QStringLiteral("DIM ") + switches + QStringLiteral(" AS LONG"));
        declareOnce(QStringLiteral("error"), QStringLiteral("DIM error AS LONG"));
        for (const QString &v : values)
            d.append(QStringLiteral("DIM ") + N + v + QStringLiteral(" AS FLOAT"));
        // Each value has a companion "Nouveau_" flag, which the event code sets to 1 when a fresh
        // reading has arrived.
        for (const QString &v : values)
            d.append(QStringLiteral("DIM Nouveau_") + N + v + QStringLiteral(" AS LONG"));
        d.append(QStringLiteral("DIM ") + N + QStringLiteral("_TEMPS AS FLOAT"));
        // The next reading's event number: a LONG, as INDEX is (a FLOAT
        // stops counting exactly after 2^24 events).
        d.append(QStringLiteral("DIM ") + next + QStringLiteral(" AS LONG"));

        // Commands go out one byte per write, and the order of the lines is the order on the wire.
        // The text given to w() must bring the comma, the byte and the closing parenthesis:
        // w(",27) 'ESC") on port 2 becomes "error=write_fifo(1,2,27) 'ESC". Sums such as 48+1 form
        // an ASCII digit, here "1". The closing loop reads until -1, the answer of an empty FIFO,
        // so bytes received before this point are not taken for a reading.
        l.lowinit << QStringLiteral("'Initialisation de la Tablette") << QStringLiteral("'Mode binaire : <ESC>MB")
                  << w(QStringLiteral(",27) 'ESC")) << w(QStringLiteral(",77) 'M")) << w(QStringLiteral(",66) 'B"))
                  << QStringLiteral("'Résolution : <ESC>Cn") << QStringLiteral("'       n       |     resolution")
                  << QStringLiteral("'-------------------------------- ")
                  << QStringLiteral("' 1 (ASCII 49)  |   100 lignes/cm **")
                  << QStringLiteral("' 3 (ASCII 50)  |   400 lignes/cm") << QStringLiteral("' B (ASCII 66)  |   800 lignes/cm")
                  << w(QStringLiteral(",27)   'ESC")) << w(QStringLiteral(",67)   'C")) << w(QStringLiteral(",48+1) 'n"))
                  << QStringLiteral("'Relocate origin : <ESC>Fn") << QStringLiteral("'       n       |     origine")
                  << QStringLiteral("'-------------------------------- ") << QStringLiteral("' 0 (ASCII 48)  |   bas/gauche**")
                  << QStringLiteral("' 1 (ASCII 49)  |   à definir") << QStringLiteral("' 2 (ASCII 50)  |   centre")
                  << QStringLiteral("' 3 (ASCII 51)  |   haut/gauche") << QStringLiteral("' 4 (ASCII 52)  |   bas/droite")
                  << QStringLiteral("' 5 (ASCII 53)  |   haut/droite") << w(QStringLiteral(",27)   'ESC"))
                  << w(QStringLiteral(",70)   'F")) << w(QStringLiteral(",48+0) 'n"))
                  << QStringLiteral("'Always transmit : <ESC>W1") << w(QStringLiteral(",27) 'ESC"))
                  << w(QStringLiteral(",87) 'W")) << w(QStringLiteral(",49) '1")) << QStringLiteral("'Report mode : <ESC>M3")
                  << w(QStringLiteral(",27) 'ESC")) << w(QStringLiteral(",77) 'M")) << w(QStringLiteral(",51) '3"))
                  << QStringLiteral("'Vide la FIFO") << QStringLiteral("do")
                  << QStringLiteral("  error=read_fifo(1,") + n + u')' << QStringLiteral("until (error = -1)");
        for (const QString &v : values)
            l.lowinit << N + v + QStringLiteral(" =0");
        // The first reading is due at event 1, because the event code compares the index with this
        // number for equality.
        l.lowinit << N + QStringLiteral("_TEMPS =0") << next + QStringLiteral(" = 1");

        // The flags are cleared outside the IF, on each event, so a flag stays at 1 for the single
        // event in which the reading came in.
        for (const QString &v : values)
            l.event << QStringLiteral("Nouveau_") + N + v + QStringLiteral(" = 0");
        // The reading runs when the index reaches the stored event number. Values are used only if
        // the library call returns 255; any other result leaves the flags at 0 and the buttons as
        // they were.
        l.event << QStringLiteral("IF (index=") + next + QStringLiteral(") THEN")
                << Tab + QStringLiteral("IF (Call_ReadSUMMA(") + N + QStringLiteral("_X,") + N + QStringLiteral("_Y,")
                       + switches + u',' + n + QStringLiteral(") = 255) then");
        // All three buttons are put to 0 before the switch code is looked at, which is how a
        // released button goes back to 0.
        for (int b = 1; b <= 3; ++b)
            l.event << Tab + Tab + N + QStringLiteral("_BOUTON%1 = 0").arg(b);
        // The switch code is a button number, not a set of bits: code 2 gives 0, 1, 0 for the
        // three buttons, and at most one of them is 1 after a reading.
        for (int b = 1; b <= 3; ++b) {
            l.event << Tab + Tab + QStringLiteral("if (") + switches + QStringLiteral(" = %1) then ").arg(b) + N
                           + QStringLiteral("_BOUTON%1 = 1").arg(b);
        }
        // The first flag is written by hand as _X and the loop continues from the second value.
        // summaGridValues() must therefore keep _X at its head, or one flag would be missed and
        // another set twice.
        l.event << Tab + Tab + QStringLiteral("Nouveau_") + N + QStringLiteral("_X = 1");
        for (const QString &v : values.mid(1))
            l.event << QStringLiteral("  ") + Tab + QStringLiteral("Nouveau_") + N + v + QStringLiteral(" = 1");
        // The next event number moves on whether or not the reading succeeded, since this line
        // comes after the inner ENDIF. With a period of 10 the readings fall on events 1, 11, 21.
        // The time stamp lies outside both tests and is renewed on each event.
        l.event << Tab + QStringLiteral("ENDIF") << Tab + next + QStringLiteral(" = ") + next + QStringLiteral(" + ") + t
                << QStringLiteral("ENDIF") << N + TimeStamp;
    }

    // ---------------------------------------------------------------- Polhemus

    void polhemus()
    {
        // Decides between two protocols: the device sends by itself, or it answers a request. Any
        // text other than this exact one selects the request mode.
        const bool continuous = m_port.MODE() == QLatin1String("Continu (120,60,40,30 Hz)");
        // Named variables exist for at most four sensors. The buffer, the commands sent and the
        // decoding loop still follow K, so with K = 5 the frame is received whole and the fifth
        // sensor's values are not copied out.
        const int sensors = std::min(K, 4);
        // The port's frequency matters in request mode alone, so in continuous mode it is not
        // converted into a period at all.
        const QString t = continuous ? QString() : period();
        const QString init = portInit(true);
        const QString buffer = QStringLiteral("Tampon_ps_") + n;
        const QString index = QStringLiteral("indice_ps_") + n;
        const QString frameEnd = QStringLiteral("fin_trame_") + n;
        const QString next = QStringLiteral("ACQUISITION_POLHEMUS_PORTSERIE_") + n;
        // A frame holds 27 bytes per sensor and the closing CR LF.
        const int bufferSize = std::max(109, 27 * K + 2);
        const QStringList &q = hardware::sixAxes();
        // arg() applies to the literal before the pieces are joined, so a "%" in the port name is
        // not taken for a place to fill.
        const auto sensorName = [&](int s, const QString &quantity) { return N + QStringLiteral("_C%1").arg(s) + quantity; };

        portReset();
        l.lowinit << QStringLiteral("'Init port serie POLHEMUS") << init;

        DeclarationList &d = l.declaration;
        d.append(stars(45));
        d.append(QStringLiteral("REM ******** DEBUT déclaration variables Polhemus"));
        d.append(QStringLiteral("DIM ") + buffer + QStringLiteral("[%1] as SHORT").arg(bufferSize));
        d.append(QStringLiteral("DIM ") + frameEnd + QStringLiteral(" as SHORT"));
        d.append(QStringLiteral("DIM ") + index + QStringLiteral(" as SHORT"));
        // One array of decoded values serves every Polhemus port: it is sized
        // for the one with the most sensors.
        const QString coordinates = QStringLiteral("DIM coordonnees_fifo[%1] as FLOAT").arg(6 * K);
        // The array can be shared because each port copies its values out right after its own
        // decoding call, before another port's event code runs.
        const int declared = d.lineDeclaring(QStringLiteral("coordonnees_fifo"));
        if (declared < 0) {
            d.append(coordinates);
        } else {
            // The size is read back from the declaration text between the brackets. If a
            // two-sensor port came first, the line holds [12]; a four-sensor port finds 12 < 24
            // and replaces it, while a one-sensor port leaves it alone. The declaration must keep
            // this bracketed form for the parsing to work.
            const QString current = d.lines().at(declared);
            const int size = current.section(u'[', 1).section(u']', 0, 0).toInt();
            if (size < 6 * K)
                d.replace(declared, coordinates);
        }
        declareOnce(QStringLiteral("error"), QStringLiteral("DIM error as SHORT"));
        // Counter of the FOR loop that sends the sensor commands at start-up. It has no port in
        // its name, so the first port declares it for all.
        declareOnce(QStringLiteral("i"), QStringLiteral("DIM i AS INTEGER"));
        d.append(QStringLiteral("DIM ") + N + QStringLiteral("_TEMPS AS FLOAT"));
        for (int s = 1; s <= sensors; ++s) {
            for (const QString &quantity : q)
                d.append(QStringLiteral("DIM ") + sensorName(s, quantity) + QStringLiteral(" AS FLOAT"));
            for (const QString &quantity : q)
                d.append(QStringLiteral("DIM Nouveau_") + sensorName(s, quantity) + QStringLiteral(" AS SHORT"));
        }
        // The next reading's event number counts events like INDEX: a SHORT
        // would wrap after 32,767 events and the sensor would stop updating.
        d.append(QStringLiteral("DIM ") + next + QStringLiteral(" AS LONG"));
        d.append(QStringLiteral("REM ******** FIN déclaration variables Polhemus"));
        d.append(stars(43));

        const QString write = QStringLiteral("    error=write_fifo(1,") + n;
        // The index is the next free place in the buffer, which counts from 1. The loop then sends
        // one command per sensor, the digit being 48+i. The last command gets an extra ",1", which
        // asks for CR LF at the end of the frame. With K = 2 the device receives "O1,2,4" and
        // "O2,2,4,1", each followed by byte 13. The reading subroutine depends on that CR LF to
        // know where a frame stops.
        l.lowinit << index + QStringLiteral(" = 1") << frameEnd + QStringLiteral(" = 0")
                  << QStringLiteral("'Envoie au polhemus des commandes :") << QStringLiteral("'O1,2,4")
                  << QStringLiteral("'O2,2,4") << QStringLiteral("'O3,2,4") << QStringLiteral("'O4,2,4,1")
                  << QStringLiteral("error=0") << QStringLiteral("FOR i=1 TO %1").arg(K)
                  << write + QStringLiteral(",79)") + Tab + QStringLiteral("'O") + Tab + QStringLiteral(": commande de config.")
                  << write + QStringLiteral(",48+i)'Oi") + Tab + QStringLiteral(": capteur n°i")
                  << write + QStringLiteral(",44)") + Tab + QStringLiteral("'Oi,")
                  << write + QStringLiteral(",50)") + Tab + QStringLiteral("'Oi,2") + Tab + QStringLiteral(": positions x,y,z")
                  << write + QStringLiteral(",44)") + Tab + QStringLiteral("'Oi,2,")
                  << write + QStringLiteral(",52)") + Tab + QStringLiteral("'Oi,2,4") + Tab
                         + QStringLiteral(": angles selon z,y,x")
                  << Tab + QStringLiteral(" IF (i=%1) THEN").arg(K)
                  << QStringLiteral("       error=write_fifo(1,") + n + QStringLiteral(",44)") + Tab + QStringLiteral("'On,2,4,")
                  << QStringLiteral("       error=write_fifo(1,") + n + QStringLiteral(",49)") + Tab
                         + QStringLiteral("'On,2,4,1 : CR+LF")
                  << QStringLiteral("    ENDIF") << write + QStringLiteral(",13)") + Tab + QStringLiteral("'On,2,4(,1)<>")
                  << QStringLiteral("NEXT i") << QStringLiteral("'Envoie au polhemus des commandes :") << QStringLiteral("'u")
                  << QStringLiteral("'f") << QStringLiteral("'C")
                  << QStringLiteral("error=write_fifo(1,") + n + QStringLiteral(",117)  'u        : unité métrique")
                  << QStringLiteral("error=write_fifo(1,") + n + QStringLiteral(",102)  'f        : binaire");
        // Starts the continuous flow after the output list, the unit and the binary format have
        // been set, so the frames arrive in the layout the decoder expects. The finish code sends
        // the matching stop.
        if (continuous)
            l.lowinit << QStringLiteral("error=write_fifo(1,") + n + QStringLiteral(",67) 'C        : mode continu");
        l.lowinit << QStringLiteral("IF (error<>0) THEN") << QStringLiteral("   error=1") << QStringLiteral("   exit")
                  << QStringLiteral("ENDIF");
        for (int s = 1; s <= sensors; ++s) {
            for (const QString &quantity : q)
                l.lowinit << sensorName(s, quantity) + QStringLiteral(" = 0");
        }
        l.lowinit << next + QStringLiteral("=1");

        // The work is done on events where the index equals the stored number. In continuous mode
        // that number grows by 1 each time, so the FIFO is visited on each event.
        l.event << stars(29) << QStringLiteral("REM ***DEBUT acquisition polhemus")
                << QStringLiteral("IF (INDEX=") + next + QStringLiteral(") THEN");
        // In request mode the device sends a frame when it gets "P", so the request has to go out
        // before the FIFO is read.
        if (!continuous)
            l.event << QStringLiteral("        error=write_fifo(1,") + n + QStringLiteral(",80)'P : mode à la demande");
        l.event << QStringLiteral("     Call_lecture_fifo_") + n + QStringLiteral("()");
        for (int s = 1; s <= sensors; ++s) {
            for (const QString &quantity : q)
                l.event << QStringLiteral("     Nouveau_") + sensorName(s, quantity) + QStringLiteral(" = 0");
        }
        // Decoding waits for a complete frame. If the frame has only partly arrived, its bytes and
        // the index are kept, and the next reading carries on from there.
        l.event << QStringLiteral("     IF (") + frameEnd + QStringLiteral("=1) THEN")
                << QStringLiteral("        Call_Calcul_x_y_z_ro_teta_phi_portserie_") + n + QStringLiteral("()");
        // Positions x, y, z, then the angles around z, y and x.
        static const int offsets[] = {1, 2, 3, 6, 5, 4};
        // Each sensor owns six consecutive places in the decoded array. The angles are stored in
        // the reverse of the order of the variables: for sensor 2, b is 6, so its fourth quantity
        // takes place 12 and its sixth takes place 10.
        for (int s = 1; s <= sensors; ++s) {
            const int b = 6 * (s - 1);
            for (int k = 0; k < 6; ++k) {
                l.event << QStringLiteral("        ") + sensorName(s, q[k])
                               + QStringLiteral(" = coordonnees_fifo[%1]").arg(b + offsets[k]);
            }
            for (const QString &quantity : q)
                l.event << QStringLiteral("        Nouveau_") + sensorName(s, quantity) + QStringLiteral(" = 1");
        }
        // The first line is written as a comment in the generated program. The active time stamp
        // follows the ENDIF, so it is renewed on each due event even when no complete frame was
        // there.
        l.event << QStringLiteral("        '") + N + TimeStamp << QStringLiteral("     ENDIF")
                << QStringLiteral("     ") + N + TimeStamp;
        // On request, the next request waits for the port's period (the
        // written form left a placeholder there that nothing replaced).
        if (continuous)
            l.event << QStringLiteral("     ") + next + u'=' + next + QStringLiteral(" + 1'Mode continue");
        else
            l.event << QStringLiteral("     ") + next + u'=' + next + QStringLiteral(" + ") + t
                           + QStringLiteral("'Mode à la demande");
        l.event << QStringLiteral("ENDIF") << QStringLiteral("REM ***FIN acquisition polhemus") << stars(27);

        // A device left in continuous mode would go on sending after the program ends. In request
        // mode there is nothing to stop.
        if (continuous)
            l.finish << QStringLiteral("error=write_fifo(1,") + n + QStringLiteral(",99)  'c : fin mode continu");

        // Moves bytes from the FIFO to the buffer, at most 64 turns of the loop unless the counter
        // is set back. Setting the counter to 64 ends the loop early, which happens as soon as the
        // last two bytes are 13 and 10. Bytes of a following frame then stay in the FIFO instead
        // of being added behind the finished one. With one sensor, CR and LF land in places 28 and
        // 29. In continuous mode a four-sensor frame of 110 bytes takes at least two calls, so the
        // index must survive between them.
        l.subroutine << stars(38) << QStringLiteral("REM ******** DEBUT Sous prog pour polhemus")
                     << QStringLiteral("SUB Call_Lecture_fifo_") + n + QStringLiteral("()") << Empty
                     << QStringLiteral("DIM compteur_de_boucle as INTEGER") << QStringLiteral("DIM octet_courant as SHORT")
                     << QStringLiteral("DIM etat_fifo as SHORT") << Empty << QStringLiteral("'DIM register_ps as INTEGER")
                     << QStringLiteral("'register_ps=(XX_PARAM1_XX-1)*8+5")
                     << QStringLiteral("'etat_fifo=get_rs(XX_PARAM1_XX,register_ps) and 1")
                     << QStringLiteral("'IF (etat_fifo<>0) THEN") << Empty
                     << QStringLiteral("   FOR compteur_de_boucle=1 to 64")
                     << QStringLiteral("       octet_courant=read_fifo(1,") + n + u')'
                     << Tab + Tab + QStringLiteral("    IF (octet_courant<>-1) THEN")
                     // A frame that never ends (noise on the line) starts over
                     // rather than writing past the buffer.
                     << QStringLiteral("          IF (") + index + QStringLiteral(" > %1) THEN ").arg(bufferSize) + index
                            + QStringLiteral(" = 1 'trame trop longue : abandonnée")
                     << QStringLiteral("          ") + buffer + u'[' + index + QStringLiteral("]=octet_courant")
                     << QStringLiteral("          inc(") + index + u')'
                     << QStringLiteral("          IF ((") + buffer + u'[' + index + QStringLiteral("-1]=10) and (") + buffer
                            + u'[' + index + QStringLiteral("-2]=13)) then")
                     << QStringLiteral("             ") + frameEnd + QStringLiteral("=1")
                     << QStringLiteral("    ") + Tab + QStringLiteral("  ") + Tab + QStringLiteral("   compteur_de_boucle=64")
                     << QStringLiteral("   ") + Tab + Tab + QStringLiteral("    ENDIF") << QStringLiteral("        ELSE")
                     << QStringLiteral("   ") + Tab + Tab
                            + (continuous ? QStringLiteral("    compteur_de_boucle=64")
                                          : QStringLiteral("    compteur_de_boucle=1"))
                     << QStringLiteral("        ENDIF") << QStringLiteral("   NEXT compteur_de_boucle")
                     << QStringLiteral("'ENDIF") << QStringLiteral("ENDSUB");

        // Clears the end mark and puts the index back to 1 first, so the next frame is written
        // from the start of the buffer. Each sensor's record is 27 bytes: three bytes of heading,
        // then six values of four bytes. The second heading byte is the sensor's ASCII digit, so
        // "1" (49) gives num_capteur 0. Decoding is skipped unless the frame starts with byte 48.
        l.subroutine << QStringLiteral("SUB Call_Calcul_x_y_z_ro_teta_phi_portserie_") + n + QStringLiteral("()")
                     << QStringLiteral("DIM compteur_de_boucle_1,compteur_de_boucle_2 as INTEGER")
                     << QStringLiteral("DIM frac_calcul as INTEGER") << QStringLiteral("DIM Dummy_calcul as INTEGER")
                     << QStringLiteral("DIM exposant_calcul,by0,by1,by2,by3,signe_calcul as INTEGER")
                     << QStringLiteral("DIM num_capteur AS SHORT") << QStringLiteral("    ") + frameEnd + QStringLiteral("=0")
                     << QStringLiteral("    ") + index + QStringLiteral("=1")
                     << QStringLiteral("    IF (") + buffer + QStringLiteral("[1]=48) THEN")
                     << QStringLiteral("       FOR compteur_de_boucle_1=1 TO %1").arg(K)
                     << QStringLiteral("           num_capteur = ") + buffer
                            + QStringLiteral("[2+27*(compteur_de_boucle_1-1)] - 1 - 48")
                     // The sensor number comes from the line: one outside the
                     // configured sensors would index past the arrays.
                     << QStringLiteral("           IF ((num_capteur >= 0) AND (num_capteur < %1)) THEN").arg(K)
                     << QStringLiteral("           FOR compteur_de_boucle_2=0 to 5");
        static const char *const bytes[] = {"by0", "by1", "by2", "by3"};
        // Places the four bytes of a value, lowest first, after the three heading bytes. For the
        // second sensor (num_capteur 1) and its third value (counter 2), by0 is at 27 + 4 + 8 =
        // 39.
        for (int k = 0; k < 4; ++k) {
            l.subroutine << QStringLiteral("               ") + QLatin1String(bytes[k]) + u'=' + buffer
                                + QStringLiteral("[27*num_capteur+%1+4*compteur_de_boucle_2]").arg(4 + k);
        }
        // One-based place of the value, six per sensor: the third value of the second sensor goes
        // to 2 + 1 + 6 = 9. The copying code in polhemus() uses the same numbering.
        const QString slot = QStringLiteral("coordonnees_fifo[compteur_de_boucle_2+1+6*num_capteur]");
        // Rebuilds a normalised IEEE 754 single by arithmetic. The exponent is split between the
        // top bit of by2 and the low seven bits of by3, and the top bit of by3 is the sign. Bytes
        // 0, 0, 128, 63 give a fraction of 0 and an exponent of 1 + 126 = 127, hence 2^0 * 1 = 1;
        // with 191 as the last byte the result is -1.
        l.subroutine << QStringLiteral("               frac_calcul=by0+256*by1+ (by2 and 127)*65536")
                     << QStringLiteral("               exposant_calcul=(by2 and 128)/128 + (by3 and 127)*2")
                     << QStringLiteral("               ") + slot + QStringLiteral("=2^(exposant_calcul-127)*(frac_calcul/2^23+1)")
                     << QStringLiteral("               signe_calcul=(-1)^((by3 and 128)/128)")
                     << QStringLiteral("               ") + slot + u'=' + slot + QStringLiteral("*signe_calcul")
                     << QStringLiteral("           NEXT compteur_de_boucle_2") << QStringLiteral("           ENDIF")
                     // The loop closes on its own counter.
                     << QStringLiteral("        NEXT compteur_de_boucle_1") << QStringLiteral("    ENDIF")
                     << QStringLiteral("ENDSUB") << QStringLiteral("REM ******** FIN Sous prog pour polhemus")
                     << stars(36) << Empty;
    }

    // ---------------------------------------------------------------- Bird

    void bird()
    {
        const QStringList &q = hardware::sixAxes();
        // Argument list used for both library calls: the port's six variables, each with its
        // comma, then the port number. The order of sixAxes() therefore fixes the order of the
        // arguments, and changing it would swap quantities silently.
        QString a;
        for (const QString &quantity : q)
            a += N + quantity + u',';
        a += n;
        const QString next = QStringLiteral("ACQUISITION_FOB_PORTSERIE_") + n;
        // Computed before the declarations are appended, so a refused setting stops the work
        // before this method has added a line.
        const QString init = portInit(m_pro);

        DeclarationList &d = l.declaration;
        d.append(stars(43));
        d.append(QStringLiteral("REM ******** DEBUT déclaration variables Bird"));
        for (const QString &quantity : q)
            d.append(QStringLiteral("DIM ") + N + quantity + QStringLiteral(" AS FLOAT"));
        d.append(QStringLiteral("DIM ") + N + QStringLiteral("_TEMPS AS FLOAT"));
        for (const QString &quantity : q)
            d.append(QStringLiteral("DIM Nouveau_") + N + quantity + QStringLiteral(" AS SHORT"));
        // An event number, like INDEX: a SHORT would wrap after 32,767 events.
        d.append(QStringLiteral("DIM ") + next + QStringLiteral(" AS LONG"));
        d.append(QStringLiteral("DIM error_FOB_") + n + QStringLiteral(" AS INTEGER"));
        d.append(QStringLiteral("REM ******** FIN déclaration variables Bird"));
        d.append(stars(43));

        // The library file is chosen by the same m_pro as the port set-up above and the closing
        // write below, so all three agree on the form of the serial calls.
        m_context.addLibraryOnce(m_pro ? QStringLiteral("Fonctions/Inf/FOB.INC") : QStringLiteral("Fonctions/Inf/FOBGold.INC"));
        portReset();
        // The port has to be initialised before InitFOB, which is given that port's number. The
        // first reading is then due at event 1.
        l.lowinit << QStringLiteral("'Init port serie pour BIRD") << init << QStringLiteral("'Initialisation du FOB")
                  << QStringLiteral("InitFOB(") + a + u')' << next + QStringLiteral("=1");

        l.event << stars(29) << QStringLiteral("REM ***DEBUT acquisition Bird");
        // Cleared on each event, outside the test on INDEX, so the flags mark the event of the
        // reading and no other.
        for (const QString &quantity : q)
            l.event << QStringLiteral("Nouveau_") + N + quantity + QStringLiteral(" = 0");
        // As with the tablet, 255 is the result that marks a usable reading. Any other result
        // leaves the flags at 0.
        l.event << QStringLiteral("IF (INDEX=") + next + QStringLiteral(") THEN")
                << QStringLiteral("  IF (ReadFOB(") + a + QStringLiteral(") = 255) THEN");
        for (const QString &quantity : q)
            l.event << QStringLiteral("     Nouveau_") + N + quantity + QStringLiteral(" = 1");
        // FEG/100 is written into the program as an expression and is not worked out here, so the
        // port's FREQUENCE plays no part for this device. With FEG at 1000 a reading is due every
        // 10 events. The increase comes after the inner ENDIF, so a failed reading is tried again
        // at the next due event.
        l.event << QStringLiteral("  ENDIF") << QStringLiteral("  ") + next + QStringLiteral(" = ") + next + QStringLiteral(" + FEG/100")
                << QStringLiteral("ENDIF") << N + TimeStamp << stars(27) << QStringLiteral("REM ***FIN acquisition Bird");

        // Sends one last byte to the device when the program finishes. The module number appears
        // in the call for the Pro form and is left out for Gold, as in portInit().
        l.finish << QStringLiteral("'Arrêt de la communication")
                 << QStringLiteral("error_FOB_") + n
                        + (m_pro ? QStringLiteral(" = write_fifo(1,") : QStringLiteral(" = write_fifo(")) + n
                        + QStringLiteral(",63)");
    }

    // ---------------------------------------------------------------- CODAmotion

    void markerDeclarations()
    {
        // Shared by the serial and CAN variants, which both name their results by marker, from _C1
        // up to K. Each coordinate is a FLOAT because the raw integers are divided by 100.0.
        for (int m = 1; m <= K; ++m) {
            for (const QString &quantity : hardware::threeAxes())
                l.declaration.append(QStringLiteral("DIM ") + N + QStringLiteral("_C%1").arg(m) + quantity
                                     + QStringLiteral(" AS FLOAT"));
            for (const QString &quantity : hardware::threeAxes())
                l.declaration.append(QStringLiteral("DIM Nouveau_") + N + QStringLiteral("_C%1").arg(m) + quantity
                                     + QStringLiteral(" AS LONG"));
        }
    }

    void coda()
    {
        const QString init = portInit(true);
        // All the working variables carry the port name. They keep their values between events,
        // which is what lets a frame be received in pieces, and two such ports do not disturb each
        // other.
        const QString rep = N + QStringLiteral("_repSerial");
        const QString started = N + QStringLiteral("_frameStartFound");
        const QString byteCounter = N + QStringLiteral("_byteCounter");
        const QString valuesCounter = N + QStringLiteral("_valuesCounter");
        const QString data = N + QStringLiteral("_dataSerial");
        const QString values = N + QStringLiteral("_values");
        const QString sign = N + QStringLiteral("_signBit");
        const QString synchro = N + QStringLiteral("_frameSynchroCode");

        portReset();
        // The FIFO is emptied before the receiving state is set, so the search for a frame start
        // begins with fresh data. Both counters start at 1 because the arrays they index do.
        l.lowinit << QStringLiteral("'Init port serie CODAMOTION") << init
                  << QStringLiteral("'Vidage tampons serie CODAmotion et inits") << QStringLiteral("DO")
                  << QStringLiteral("  ") + rep + QStringLiteral(" = read_fifo(1,") + n + u')'
                  << QStringLiteral("UNTIL (") + rep + QStringLiteral(" = -1)") << started + QStringLiteral(" = 0")
                  << byteCounter + QStringLiteral(" = 1") << valuesCounter + QStringLiteral(" = 1");

        DeclarationList &d = l.declaration;
        d.append(stars(47));
        d.append(QStringLiteral("REM ******** DEBUT déclaration variables CODAmotion"));
        // One word for the frame number and three per marker, so two markers need seven places.
        d.append(QStringLiteral("DIM ") + values + QStringLiteral("[%1] AS LONG").arg(3 * K + 1));
        d.append(QStringLiteral("DIM ") + rep + QStringLiteral(" AS LONG"));
        markerDeclarations();
        d.append(QStringLiteral("DIM ") + N + QStringLiteral("_FRAMEID AS FLOAT"));
        d.append(QStringLiteral("DIM ") + started + QStringLiteral(" AS LONG"));
        d.append(QStringLiteral("DIM ") + data + QStringLiteral("[2] AS LONG"));
        d.append(QStringLiteral("DIM ") + byteCounter + QStringLiteral(" AS LONG"));
        d.append(QStringLiteral("DIM ") + valuesCounter + QStringLiteral(" AS LONG"));
        d.append(QStringLiteral("DIM ") + sign + QStringLiteral(" AS LONG"));
        d.append(QStringLiteral("DIM ") + synchro + QStringLiteral("[2] AS LONG"));
        d.append(QStringLiteral("REM ******** FIN déclaration variables CODAmotion"));
        d.append(stars(45));

        // Text of the array element being filled at the moment, used several times in the event
        // code below.
        const QString value = values + u'[' + valuesCounter + u']';
        // Reads until the FIFO is empty, on each event, as this device has no event number of its
        // own. Inside a frame, bytes are taken in pairs, low byte first. The sign bit is removed
        // from the high byte and accounted for by subtracting 32768: bytes 254 and 255 give 127 *
        // 256 + 254 = 32766, then -2. When the word counter reaches 3K + 2 the last word has been
        // stored, and the state returns to searching for a start.
        l.event << stars(37) << QStringLiteral("REM ***DEBUT acquisition frame CODAmotion") << QStringLiteral("DO")
                << QStringLiteral("  ") + rep + QStringLiteral(" = read_fifo(1,") + n + u')'
                << QStringLiteral("  IF(") + rep + QStringLiteral(" > -1) THEN")
                << QStringLiteral("    IF(") + started + QStringLiteral(" = 1) THEN")
                << QStringLiteral("      ") + data + u'[' + byteCounter + QStringLiteral("] = ") + rep
                << QStringLiteral("      INC(") + byteCounter + u')'
                << QStringLiteral("      IF(") + byteCounter + QStringLiteral(" = 3) THEN")
                << QStringLiteral("        ") + byteCounter + QStringLiteral(" = 1")
                << QStringLiteral("        ") + sign + QStringLiteral(" =  ") + data + QStringLiteral("[2] AND 10000000b")
                << QStringLiteral("        ") + data + QStringLiteral("[2] = ") + data + QStringLiteral("[2] AND 01111111b")
                << QStringLiteral("        ") + value + QStringLiteral(" = shift_left(") + data + QStringLiteral("[2],8) + ")
                       + data + QStringLiteral("[1]")
                << QStringLiteral("        IF(") + sign + QStringLiteral(">0) THEN")
                << QStringLiteral("          ") + value + QStringLiteral(" = ") + value + QStringLiteral(" - 32768")
                << QStringLiteral("        ENDIF") << QStringLiteral("        INC(") + valuesCounter + u')'
                << QStringLiteral("        IF(") + valuesCounter + QStringLiteral(" = %1) THEN").arg(3 * K + 2)
                << QStringLiteral("          ") + started + QStringLiteral(" = 0")
                << QStringLiteral("          ") + valuesCounter + QStringLiteral(" = 1")
                << QStringLiteral("          ") + N + QStringLiteral("_frameID = ") + values + QStringLiteral("[1]");
        // Word 1 is the frame number, so marker m uses words 3m - 1 to 3m + 1: marker 2 takes 5, 6
        // and 7. The suffixes _X, _Y and _Z are written by hand here and have to match the names
        // that threeAxes() gave the declarations.
        for (int m = 1; m <= K; ++m) {
            const QString marker = N + QStringLiteral("_C%1").arg(m);
            l.event << QStringLiteral("          ") + marker + QStringLiteral("_X = ") + values
                           + QStringLiteral("[%1]/100.0").arg(3 * m - 1)
                    << QStringLiteral("          ") + marker + QStringLiteral("_Y = ") + values
                           + QStringLiteral("[%1]/100.0").arg(3 * m)
                    << QStringLiteral("          ") + marker + QStringLiteral("_Z = ") + values
                           + QStringLiteral("[%1]/100.0").arg(3 * m + 1);
            for (const QString &quantity : hardware::threeAxes())
                l.event << QStringLiteral("          Nouveau_") + marker + quantity + QStringLiteral(" = 1");
        }
        // Outside a frame, the last two bytes are kept, the newest in place 1. A frame starts when
        // 00h is followed by 80h; the data begins with the next byte, so the two marker bytes do
        // not reach the values array.
        l.event << QStringLiteral("        ENDIF") << QStringLiteral("      ENDIF") << QStringLiteral("    ELSE")
                << QStringLiteral("      ") + synchro + QStringLiteral("[2] = ") + synchro + QStringLiteral("[1]")
                << QStringLiteral("      ") + synchro + QStringLiteral("[1] = ") + rep
                << QStringLiteral("      IF(") + synchro + QStringLiteral("[1] = 80h) THEN")
                << QStringLiteral("        IF(") + synchro + QStringLiteral("[2] = 00h) THEN")
                << QStringLiteral("          ") + started + QStringLiteral(" = 1") << QStringLiteral("        ENDIF")
                << QStringLiteral("      ENDIF") << QStringLiteral("    ENDIF") << QStringLiteral("  ENDIF")
                << QStringLiteral("UNTIL (") + rep + QStringLiteral(" = -1)")
                << QStringLiteral("REM ***FIN acquisition frame CODAmotion") << stars(35);
    }

    // ---------------------------------------------------------------- CODAmotion (CAN)

    void codaCan()
    {
        const QString marker = N + QStringLiteral("_currentMarkerIndex");
        DeclarationList &d = l.declaration;
        // frameID has no port in its name and serves all the CAN ports. Each one assigns it and
        // copies it to its own variable within the same event block, so nothing is carried over
        // from another port.
        if (!d.contains(QStringLiteral("DIM frameID AS LONG")))
            d.append(QStringLiteral("DIM frameID AS LONG"));
        d.append(stars(47));
        d.append(QStringLiteral("REM ******** DEBUT déclaration variables CODAmotion (CAN) n°") + n);
        // One place per marker in each array. A message brings a single marker, so the arrays hold
        // the latest raw values of the others.
        for (const char *array : {"_xValue[", "_yValue[", "_zValue[", "_visibility["})
            d.append(QStringLiteral("DIM ") + N + QLatin1String(array) + number(K) + QStringLiteral("] AS LONG"));
        d.append(QStringLiteral("DIM ") + marker + QStringLiteral(" AS LONG"));
        markerDeclarations();
        d.append(QStringLiteral("DIM ") + N + QStringLiteral("_FRAMEID AS FLOAT"));
        d.append(QStringLiteral("REM ******** FIN déclaration variables CODAmotion (CAN) n°") + n);
        d.append(stars(45));

        // Start of the argument list for every CAN call below: "1,2" for port 2 in the Pro form,
        // "2" otherwise.
        const QString bus = m_pro ? QStringLiteral("1,") + n : n;
        // The controller is initialised first, then its registers and the bit rate are set, and
        // the message object is enabled last. Reception uses message object 2, the same number the
        // event code reads from and compares the result with.
        l.lowinit << QStringLiteral("INIT_CAN(") + bus + u')' << QStringLiteral("SET_CAN_REG(") + bus + QStringLiteral(",6,0)")
                  << QStringLiteral("SET_CAN_REG(") + bus + QStringLiteral(",7,0)")
                  << QStringLiteral("fpar_80 = SET_CAN_BAUDRATE(") + bus + QStringLiteral(",1000000)")
                  << QStringLiteral("'Reception de message ID 2 dans message objet 2, ID normal (pas étendu)")
                  << QStringLiteral("EN_RECEIVE(") + bus + QStringLiteral(",2,2,0)");
        for (int m = 1; m <= K; ++m) {
            for (const QString &quantity : hardware::threeAxes())
                l.lowinit << N + QStringLiteral("_C%1").arg(m) + quantity + QStringLiteral(" = 0");
        }
        l.lowinit << N + QStringLiteral("_FRAMEID = 0");

        // The name of the reading function depends on the ADbasic version in the configuration.
        // The arguments and the expected result are the same for both.
        const QString read = m_context.configuration.adBasicVersion < 5 ? QStringLiteral("READ_MSG(")
                                                                         : QStringLiteral("READ_MSG_CON(");
        // Takes at most one message per event. Byte 2 holds the marker index in its low seven bits
        // and the visibility in its top bit: 131 means marker 3, visibility 1. Byte 1 is a signed
        // frame number, extended to 32 bits by hand: 200 has its top bit set and becomes 200 - 256
        // = -56.
        l.event << stars(37) << QStringLiteral("REM ***DEBUT acquisition frame CODAmotion (CAN) n°") + n
                << QStringLiteral("IF (") + read + bus + QStringLiteral(",2) = 2) THEN")
                << QStringLiteral("  'Get current Marker Index")
                << QStringLiteral("  ") + marker + QStringLiteral(" = CAN_MSG[2] AND 07Fh") << QStringLiteral("  'Get Frame ID")
                << QStringLiteral("  frameID = CAN_MSG[1]") << QStringLiteral("  IF(shift_right(CAN_MSG[1],7) = 1) THEN")
                << QStringLiteral("  frameID = frameID OR 0FFFFFF00h") << QStringLiteral("  ENDIF")
                << QStringLiteral("  ") + N + QStringLiteral("_frameID = frameID")
                // The marker index comes from the bus: one outside the
                // configured markers would write past the arrays.
                << QStringLiteral("  IF ((") + marker + QStringLiteral(" >= 1) AND (") + marker
                       + QStringLiteral(" <= %1)) THEN").arg(K)
                << QStringLiteral("  'Get marker visibility ")
                << QStringLiteral("  ") + N + QStringLiteral("_visibility[") + marker
                       + QStringLiteral("] = shift_right(CAN_MSG[2],7)");
        // Position of each coordinate's high byte in the message; the low byte is the next one.
        // This order is the reverse of the serial variant, where the low byte comes first.
        const struct { const char *comment; const char *array; int high; } axes[] = {
            {"  'Get Marker x value", "_xValue[", 3},
            {"  'Get Marker y value", "_yValue[", 5},
            {"  'Get Marker z value", "_zValue[", 7},
        };
        // Joins two bytes and extends the sign from 16 to 32 bits. Bytes 255 and 56 give 65336;
        // the top bit of the high byte is set, so the OR turns it into -200, which becomes -2.0
        // after the division below. Without this step negative positions would show up as large
        // positive ones.
        for (const auto &axis : axes) {
            const QString slot = N + QLatin1String(axis.array) + marker + u']';
            l.event << QLatin1String(axis.comment)
                    << QStringLiteral("  ") + slot + QStringLiteral(" = CAN_MSG[%1]*256 + CAN_MSG[%2]").arg(axis.high).arg(axis.high + 1)
                    << QStringLiteral("  IF(shift_right(CAN_MSG[%1],7) = 1) THEN").arg(axis.high)
                    << QStringLiteral("    ") + slot + QStringLiteral(" = ") + slot + QStringLiteral(" OR 0FFFF0000h")
                    << QStringLiteral("  ENDIF");
        }
        // Closes the test on the marker index. The copy that follows reads places 1 to K, which
        // are inside the arrays whatever index the message held.
        l.event << QStringLiteral("  ENDIF");
        // All K markers are copied and flagged on each message, although it carried a single one.
        // The others repeat the last values stored in their places.
        for (int m = 1; m <= K; ++m) {
            const QString name = N + QStringLiteral("_C%1").arg(m);
            l.event << QStringLiteral("  ") + name + QStringLiteral("_X = ") + N + QStringLiteral("_xValue[%1]/100.0").arg(m)
                    << QStringLiteral("  ") + name + QStringLiteral("_Y = ") + N + QStringLiteral("_yValue[%1]/100.0").arg(m)
                    << QStringLiteral("  ") + name + QStringLiteral("_Z = ") + N + QStringLiteral("_zValue[%1]/100.0").arg(m);
            for (const QString &quantity : hardware::threeAxes())
                l.event << QStringLiteral("  Nouveau_") + name + quantity + QStringLiteral(" = 1");
        }
        l.event << QStringLiteral("ENDIF") << QStringLiteral("REM ***FIN acquisition frame CODAmotion (CAN) n°") + n
                << stars(35);
    }

    // Both references are used until add() returns, so the object is meant for immediate use and
    // not for storing.
    const TXMLPSERIEType &m_port;
    AssemblyContext &m_context;
    // Refers to the context's own lists, so each line appended here goes straight into the program
    // being assembled, behind what earlier ports have added.
    ProgramLists &l;
    const QString N;
    const QString n;
    const int K;
    const bool m_pro; // the family's form: Pro unless a Gold system
};

} // namespace

// Call once per port: the shared parts are added a single time, but the port's own declarations
// and event lines would be doubled by a second call. An unsupported port setting leaves here as an
// Error, and lines already added to the lists, such as the system include, are not taken back.
void AddSerialSensorCode(const TXMLPSERIEType &port, AssemblyContext &context)
{
    PortCode(port, context).add();
}

} // namespace tavilo::codegen
