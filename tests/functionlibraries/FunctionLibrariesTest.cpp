// The function libraries shipped with the program, each loaded and called
// as the description page calls it, its dialog driven offscreen (choose a
// channel, set a parameter, OK) and the result read back into the example
// experiment's function; then the whole road from the page: a new
// Traitement assigned "GainOffset" through the pin icon.

#include "support/ModalDialogs.h"
#include "support/SavedProgramConfiguration.h"
#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include "description/Addresses.h"
#include "description/FunctionLibraries.h"
#include "description/Functions.h"
#include "description/Regeneration.h"
#include "description/TrialTypes.h"
#include "description/XMLClassesEchanges.h"
#include "description/ui/ActStimTrait.h"
#include "description/ui/BlockTree.h"
#include "description/ui/DescriptFrame.h"
#include "description/ui/FunctionArea.h"
#include "description/ui/FunctionList.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <sstream>
#include <utility>

using namespace tavilo;
using namespace tavilo::description;
using namespace tavilo::document;

namespace {

// Library folders are appended to this directly, as in kFunctions + "Traitements/", so the defined
// directory has to end with a slash.
const QString kFunctions = QStringLiteral(TAVILO_FUNCTIONS_DIR);
const QString kExample = QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl");

// Looks the button box up by its object name and uses the result unchecked, so it is meant only
// for library dialogs that hold a "Boutons" box with an OK button.
QPushButton *okButton(QDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("Boutons"))->button(QDialogButtonBox::Ok);
}

// "Entree1=Position" chooses a channel, "Parametre1=2,5" types or chooses a
// value, "+Led" / "-Force" checks or unchecks a transferred channel.
void apply(QDialog *dialog, const QStringList &settings)
{
    for (const QString &setting : settings) {
        // Only the first character decides. A minus sign inside a value, as in "Parametre2=-2,5",
        // does not turn the setting into an uncheck.
        if (setting.startsWith(u'+') || setting.startsWith(u'-')) {
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("VoiesTransferees"));
            const QList<QListWidgetItem *> items = list->findItems(setting.mid(1), Qt::MatchExactly);
            // The name must match exactly one entry: a channel that is absent, or listed twice,
            // fails here instead of checking the wrong line.
            QCOMPARE(items.size(), 1);
            items.first()->setCheckState(setting.startsWith(u'+') ? Qt::Checked : Qt::Unchecked);
            continue;
        }
        // The name is what stands before the first "=", the value everything after it, further "="
        // signs included: "Parametre1=<=" gives "Parametre1" and "<=".
        const QString name = setting.section(u'=', 0, 0);
        const QString value = setting.section(u'=', 1);
        QWidget *widget = dialog->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            edit->setText(value);
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // An editable combo box takes any text, so a test can also type a value the dialog
            // must refuse. A fixed one can only be set to an entry it offers.
            if (combo->isEditable()) {
                combo->setCurrentText(value);
            } else {
                // Entries are found by their data, which is the bare channel name or value. The
                // text shown can differ from it, as with "Detection ?" for a binding that is
                // refused.
                const int index = combo->findData(value);
                QVERIFY2(index >= 0, qPrintable(setting));
                combo->setCurrentIndex(index);
            }
        }
    }
}

// Serves for inputs, outputs and parameters alike. For a parameter the NOM is its value, so a gain
// of 2.5 comes back as "2.5".
QStringList names(const TXMLENTREETypeList &list)
{
    QStringList result;
    for (const TXMLENTREEType item : list)
        result << item.NOM();
    return result;
}

} // namespace

class FunctionLibrariesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function and each data row, so a row never
    // sees the edits of the one before.
    void init();
    void cleanup();

    // Qt Test pairs a test with its rows by the "_data" suffix, so the two slots have to be
    // renamed together.
    void everyShippedLibraryEditsItsFunction_data();
    void everyShippedLibraryEditsItsFunction();
    void refusedValuesKeepOkDisabled_data();
    void refusedValuesKeepOkDisabled();
    void cancelLeavesTheFunctionAsItWas();
    void gainOffsetTakesOnlyARealComputedOutput();
    void aNewTraitementAssignedGainOffsetFromThePage();

private:
    // The first trial type of the example. What is reached through it is a handle on the loaded
    // document, so a change made to a function shows in m_protocol.
    TXMLSTType trialType() const { return m_protocol->root().ST().Items(0); }
    // Returns once the library's dialog is closed, so the handler that drives the dialog must be
    // registered with onNextDialog before this is called. The channel table is built anew on each
    // call, from the document as it then stands.
    void call(TXMLFONCTIONType function, const QString &library)
    {
        callFunctionLibrary(function, library, m_places, channelTable(m_protocol->root(), shell::programConfiguration()),
                            qApp);
    }

    std::unique_ptr<test::SavedProgramConfiguration> m_saved;
    std::unique_ptr<QTemporaryDir> m_directory;
    std::unique_ptr<ProtocolDocument> m_protocol;
    // Computed in init from the configured directories. Changing the configuration later in a test
    // does not change these places.
    LibraryPlaces m_places;
};

void FunctionLibrariesTest::init()
{
    // Taken before the first change to the program's configuration below, and released last in
    // cleanup.
    m_saved = std::make_unique<test::SavedProgramConfiguration>();
    m_directory = std::make_unique<QTemporaryDir>();
    shell::Configuration &c = shell::programConfiguration();
    c.ShowAlphaBlending = false;
    c.NbProcess = 1;
    c.NumProcess = 1;
    // The closing slash is needed because the program's directories are joined to file names by
    // plain concatenation. Pointing this one at the temporary directory keeps what the tests write
    // out of the source tree.
    c.RepManips = m_directory->path() + QLatin1Char('/');
    c.RepRacine = QStringLiteral(TAVILO_RESOURCE_DIR "/");
    c.RepFichiersInf = QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/");
    c.RepActions = kFunctions + QStringLiteral("Actions/");
    c.RepTraitements = kFunctions + QStringLiteral("Traitements/");
    c.RepFonctions = c.RepManips; // the exchange file of these tests
    // Fixes the separator whatever the machine's locale. The tests type "2,5" and expect "2.5"
    // back, so both the comma on input and the point in the result are covered.
    platform::setDecimalSeparator(u'.');
    // Has to follow the assignments above, since the places are read from the configuration at
    // this moment.
    m_places = libraryPlaces(c);
    m_protocol = std::make_unique<ProtocolDocument>();
    // A fresh load for each row: "2:1" is again the function of the example, whatever an earlier
    // row made of it.
    m_protocol->load(kExample);
}

void FunctionLibrariesTest::cleanup()
{
    // Undoes init in reverse: the document goes first, then the number format, then the directory
    // with the files written in it, and the saved configuration last.
    m_protocol.reset();
    platform::resetDecimalSeparator();
    m_directory.reset();
    m_saved.reset();
}

void FunctionLibrariesTest::everyShippedLibraryEditsItsFunction_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("function"); // FUNC in "Entrainement", or "A"/"T": a new one in block 2
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<double>("duration");

    // Only the gain is typed, and as "2,5". The expected list also holds the offset "0", which the
    // row leaves alone: the library hands back all its parameters, not just the changed ones.
    QTest::newRow("GainOffset") << "GainOffset" << "2:1" << QStringList{"Entree1=Position", "Sortie1=Consigne", "Parametre1=2,5"}
                                << QStringList{"Position"} << QStringList{"Consigne"} << QStringList{"2.5", "0"} << 0.0;
    // No input is set here, yet "Force_filtre" is expected: the binding the function already has
    // must survive an edit of the other fields.
    QTest::newRow("Seuil") << "Seuil" << "2:2" << QStringList{"Sortie1=Led", "Parametre1=0,75"}
                           << QStringList{"Force_filtre"} << QStringList{"Led"} << QStringList{"0.75"} << 0.0;
    // The parameter is in seconds and the function's duration in milliseconds: 1.5 typed gives 1.5
    // * 1000 = 1500. The other rows expect 0.
    QTest::newRow("Duree") << "Duree" << "2:3" << QStringList{"Parametre1=1,5"} << QStringList{} << QStringList{}
                           << QStringList{"1.5"} << 1500.0;
    // Its own channels come first, checked; the others follow.
    QTest::newRow("Transfert") << "Transfert" << "2:4" << QStringList{"-Force_filtre", "+Led"} << QStringList{}
                               << QStringList{"Force", "Detection", "Led"} << QStringList{} << 0.0;
    QTest::newRow("SortieNum") << "SortieNum" << "A" << QStringList{"Sortie1=Led", "Parametre1=0"} << QStringList{}
                               << QStringList{"Led"} << QStringList{"0"} << 0.0;
    QTest::newRow("AnIn") << "AnIn" << "A" << QStringList{"Entree1=Position"} << QStringList{"Position"}
                          << QStringList{} << QStringList{} << 0.0;
    // The first parameter is a comparison operator, not a number, and must come back unchanged,
    // while the second is normalised from "-2,5" to "-2.5".
    QTest::newRow("AnalogWait") << "AnalogWait" << "A" << QStringList{"Entree1=Force", "Parametre1=<=", "Parametre2=-2,5"}
                                << QStringList{"Force"} << QStringList{} << QStringList{"<=", "-2.5"} << 0.0;
    // Outputs after the last one chosen are dropped with their values.
    QTest::newRow("InitCanal") << "InitCanal" << "A"
                               << QStringList{"Sortie1=Consigne", "Sortie2=Led", "Parametre1=3", "Parametre2=1"}
                               << QStringList{} << QStringList{"Consigne", "Led"} << QStringList{"3", "1"} << 0.0;
}

void FunctionLibrariesTest::everyShippedLibraryEditsItsFunction()
{
    QFETCH(QString, library);
    QFETCH(QString, function);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, outputs);
    QFETCH(QStringList, parameters);
    QFETCH(double, duration);

    TXMLFONCTIONType f;
    // A single letter is a genre, for which a new function is added to block 2. Anything longer,
    // such as "2:1", is the address of a function the example already has.
    if (function.size() == 1) {
        f = addFunction(blockAt(trialType(), QStringLiteral("2")), kindOfGenre(function));
    } else {
        f = functionAt(trialType(), function);
        // Guards the row itself: if the example were rearranged, the address would lead to another
        // function and the results below would mean nothing.
        QCOMPARE(f.FICHIER(), library);
    }
    // Set inside the handler. Without it, a library that returned without showing a dialog could
    // pass some of the comparisons below on an untouched function.
    bool driven = false;
    test::onNextDialog<QDialog>([&](QDialog *dialog) {
        QVERIFY(dialog->windowTitle().startsWith(library + QStringLiteral(" - ")));
        apply(dialog, settings);
        QVERIFY(okButton(dialog)->isEnabled());
        // Set before the click, which closes the dialog and lets the call return.
        driven = true;
        okButton(dialog)->click();
    });
    call(f, library);
    QVERIFY(driven);
    // For a function just added, this shows that the assignment was written into it. For an
    // existing one, that the edit kept its library.
    QCOMPARE(f.FICHIER(), library);
    QCOMPARE(names(f.ENTREE()), inputs);
    QCOMPARE(names(f.SORTIE()), outputs);
    QCOMPARE(names(f.PARAM()), parameters);
    QCOMPARE(f.DUREE(), duration);
    // What the library returned is code the description files expand.
    regenerateFunction(f, shell::programConfiguration());
}

void FunctionLibrariesTest::refusedValuesKeepOkDisabled_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("problem");

    QTest::newRow("not a number") << "GainOffset" << "2:1" << QStringList{"Parametre1=deux"}
                                  << QString::fromUtf8("Gain : « deux » n'est pas un nombre.");
    // The value typed is a single space: blanks count as no value, and the message is the one for
    // a missing value, not the one for a malformed number.
    QTest::newRow("empty") << "GainOffset" << "2:1" << QStringList{"Parametre2= "}
                           << QString::fromUtf8("Décalage : une valeur est nécessaire.");
    QTest::newRow("neither number nor channel") << "Seuil" << "2:2" << QStringList{"Parametre1=Inconnue"}
                                                << QString::fromUtf8("Seuil : « Inconnue » n'est ni un nombre ni une voie proposée.");
    // Zero is a valid number, so it is the lower bound that refuses it: the limit itself is
    // excluded.
    QTest::newRow("duration not above 0") << "Duree" << "2:3" << QStringList{"Parametre1=0"}
                                          << QString::fromUtf8("Durée de l'essai (s) : la valeur doit être supérieure à 0.");
    // The function is new and has no outputs yet, so choosing only the second one leaves the first
    // empty, which is the gap the message describes.
    QTest::newRow("gap in the outputs") << "InitCanal" << "A" << QStringList{"Sortie2=Led"}
                                        << QString::fromUtf8("Sortie 1 est vide alors qu'une sortie suivante est choisie : "
                                                             "choisissez les sorties dans l'ordre.");
    // A value the output cannot hold: the code would not compile, or would
    // drive a digital line with something else than 0 or 1.
    QTest::newRow("digital output not 0 or 1") << "InitCanal" << "A" << QStringList{"Sortie1=Led", "Parametre1=2"}
                                               << QString::fromUtf8("Valeur de la sortie 1 : la sortie numérique « Led » "
                                                                    "ne prend que 0 ou 1.");
    // Both outputs are chosen but only the second value is typed. The message names output 2, so
    // the value left for "Consigne" was accepted and 2.5 is refused for the integer channel.
    QTest::newRow("integer channel, real value") << "InitCanal" << "A"
                                                 << QStringList{"Sortie1=Consigne", "Sortie2=Detection", "Parametre2=2,5"}
                                                 << QString::fromUtf8("Valeur de la sortie 2 : « Detection » est un canal "
                                                                      "entier, la valeur doit être un nombre entier.");
}

void FunctionLibrariesTest::refusedValuesKeepOkDisabled()
{
    QFETCH(QString, library);
    QFETCH(QString, function);
    QFETCH(QStringList, settings);
    QFETCH(QString, problem);

    TXMLFONCTIONType f = function.size() == 1 ? addFunction(blockAt(trialType(), QStringLiteral("2")), kindOfGenre(function))
                                              : functionAt(trialType(), function);
    // Built after the function is found or added and before the call, so it holds what the program
    // is about to hand to the library. The file is compared with it byte for byte at the end.
    const QByteArray exchange = exchangeDocument(f, library, channelTable(m_protocol->root(), shell::programConfiguration()));
    bool driven = false;
    test::onNextDialog<QDialog>([&](QDialog *dialog) {
        apply(dialog, settings);
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("Probleme"));
        QCOMPARE(label->text(), problem);
        QVERIFY(!okButton(dialog)->isEnabled());
        // Enter in a field does not get around it either.
        dialog->accept();
        // accept() would normally hide the dialog. Still being visible shows that the dialog
        // itself refuses to close while a problem stands, beyond the disabled button.
        QVERIFY(dialog->isVisible());
        driven = true;
        // The only way out left, and needed: the call below waits for the dialog to close.
        dialog->reject();
    });
    call(f, library);
    QVERIFY(driven);
    // Cancel left the exchange file as the program wrote it.
    QCOMPARE(platform::readFileBytes(exchangeFilePath(m_places)), exchange);
}

void FunctionLibrariesTest::cancelLeavesTheFunctionAsItWas()
{
    // Serialises the function's whole XML element, so a change to any attribute or child shows up,
    // not only to the names the other tests compare.
    const auto text = [](const TXMLFONCTIONType &function) {
        std::ostringstream out;
        function.dom().print(out);
        return out.str();
    };
    // An edit, and an assignment (the pin, "AnalogWait"), both cancelled
    // after choices were made: the function is as it was, byte for byte.
    for (const auto &[address, library] : {std::pair{"2:1", "GainOffset"}, std::pair{"2:3", "AnalogWait"}}) {
        // In the second pair the address holds the "Duree" function while the library called is
        // "AnalogWait", so this is a change of library, not an edit.
        TXMLFONCTIONType f = functionAt(trialType(), QLatin1String(address));
        const std::string before = text(f);
        bool driven = false;
        test::onNextDialog<QDialog>([&](QDialog *dialog) {
            // The choices matter: cancelling an untouched dialog would leave the function alone
            // even if the values were written back regardless.
            apply(dialog, {QStringLiteral("Entree1=Position"), QStringLiteral("Parametre2=9")});
            driven = true;
            dialog->reject();
        });
        call(f, QLatin1String(library));
        QVERIFY(driven);
        QCOMPARE(text(f), before);
    }
}

void FunctionLibrariesTest::gainOffsetTakesOnlyARealComputedOutput()
{
    // Bound by hand (or by the description page's channel menu, which
    // offers every channel) to an integer internal channel.
    TXMLFONCTIONType f = functionAt(trialType(), QStringLiteral("2:1"));
    // Written straight into the document, past the library's own rules, to get a binding the
    // dialog would not have offered.
    f.SORTIE().Items(0).setNOM(QStringLiteral("Detection"));
    bool driven = false;
    test::onNextDialog<QDialog>([&](QDialog *dialog) {
        auto *output = dialog->findChild<QComboBox *>(QStringLiteral("Sortie1"));
        QStringList offered;
        for (int i = 0; i < output->count(); ++i)
            offered << output->itemData(i).toString();
        // Neither the integer channel nor the parameter Seuil is offered; the
        // binding the function has is shown, and refused.
        QCOMPARE(offered, QStringList({"", "Consigne", "Force_filtre", "Detection"}));
        // The question mark exists only in the text shown. The entry's data, compared above, is
        // still the plain "Detection".
        QCOMPARE(output->currentText(), QStringLiteral("Detection ?"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Probleme"))->text(),
                 QString::fromUtf8("Sortie : « Detection » n'est pas une voie que cette fonction peut prendre ; "
                                   "choisissez-en une autre ou « (aucune) »."));
        QVERIFY(!okButton(dialog)->isEnabled());
        // Choosing a permitted channel must lift the refusal at once, in the same dialog, without
        // touching anything else.
        apply(dialog, {QStringLiteral("Sortie1=Force_filtre")});
        QVERIFY(okButton(dialog)->isEnabled());
        driven = true;
        okButton(dialog)->click();
    });
    call(f, QStringLiteral("GainOffset"));
    QVERIFY(driven);
    QCOMPARE(names(f.SORTIE()), QStringList{"Force_filtre"});
}

void FunctionLibrariesTest::aNewTraitementAssignedGainOffsetFromThePage()
{
    // The shipped Traitements, and a file that only looks like a library.
    const QString traitements = m_directory->filePath(QStringLiteral("Traitements/"));
    QDir().mkpath(traitements);
    const QString suffix = platform::sharedLibrarySuffix();
    for (const QString &name : {QStringLiteral("GainOffset"), QStringLiteral("Seuil")})
        QVERIFY(QFile::copy(kFunctions + QStringLiteral("Traitements/") + name + suffix, traitements + name + suffix));
    QFile fake(traitements + QStringLiteral("Casse") + suffix);
    QVERIFY(fake.open(QIODevice::WriteOnly));
    // Four bytes of text under the right suffix: enough for the menu to list it as a library, not
    // enough for it to be loaded.
    fake.write("rien");
    fake.close();
    // Must come before the page is created and its menus are rebuilt below, or they would list the
    // shipped directory. The Actions directory stays as init set it.
    shell::programConfiguration().RepTraitements = traitements;

    test::ScriptedPrompts prompts;
    // The page works on the program's current document, not on m_protocol, so the example is
    // loaded a second time here and closed at the end of the test.
    shell::currentDocument().load(kExample);
    // From here on the document carries a path in the temporary directory instead of that of the
    // shipped example.
    shell::currentDocument().setFileName(m_directory->filePath(QStringLiteral("Reaction.tvl")));
    FunctionEditors editors = unavailableFunctionEditors();
    // The other editors stay the unavailable ones. Only the path through the function libraries is
    // put to work on this page.
    editors.library = functionLibraryEditor();
    auto page = std::make_unique<DescriptFrame>(editors);
    page->resize(900, 600);
    page->show();
    page->loadFromDocument();
    page->rebuildPopupMenus();
    QVERIFY(prompts.messages.isEmpty()); // both directories hold libraries

    const TXMLBLOCType block = blockAt(shell::currentDocument().root().ST().Items(0), QStringLiteral("2"));
    page->findChild<BlockTree *>()->selectBlock(block);
    FunctionArea *area = page->functionArea();
    area->addTraitementAction()->trigger();
    // The new function is added at the end of the block, so its panel is the last one. The genre
    // check below confirms that it is the one just created.
    TActStimTrait *panel = area->list()->panels().last();
    QCOMPARE(panel->function().GENRE(), QStringLiteral("T"));

    // The pin icon opens the Traitement libraries.
    panel->findChild<QToolButton *>(QStringLiteral("Affecter"))->click();
    QMenu *menu = test::child<QMenu>(area, "BibliothequesMenu");
    QStringList captions;
    QAction *gainOffset = nullptr;
    for (QAction *item : menu->actions()) {
        captions << item->text();
        // The tool tip holds the bare library name, while the caption wraps it in "Affecter" and
        // quotes, so the action is picked by its tool tip.
        if (item->toolTip() == QLatin1String("GainOffset"))
            gainOffset = item;
    }
    // "Casse" is listed without having been loaded. Its place at the head of the list is what the
    // last step relies on when it triggers the first action.
    QCOMPARE(captions, QStringList({"Affecter \"Casse\"", "Affecter \"GainOffset\"", "Affecter \"Seuil\""}));
    // The menu is only hidden, not deleted: its actions are triggered afterwards, here and again
    // at the end.
    menu->hide();

    // Registered before the action is triggered, because triggering it opens the dialog. The file
    // name and tool tip checked afterwards show that the dialog was indeed driven.
    test::onNextDialog<QDialog>([](QDialog *dialog) {
        apply(dialog, {QStringLiteral("Entree1=Force"), QStringLiteral("Sortie1=Force_filtre"),
                       QStringLiteral("Parametre1=2")});
        okButton(dialog)->click();
    });
    gainOffset->trigger();
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(panel->function().FICHIER(), QStringLiteral("GainOffset"));
    // The text comes from the choices just made: gain 2, and an offset left at 0, each set in
    // brackets in the formula.
    QCOMPARE(panel->toolTip(), QStringLiteral("GainOffset\nForce_filtre = Force * (2) + (0)"));
    QCOMPARE(panel->inputs().size(), 1);
    QCOMPARE(panel->outputs().size(), 1);

    // Editing the Transfert: three outputs, then two, and two selectors.
    TActStimTrait *transfer = area->list()->panels().at(3);
    QCOMPARE(transfer->outputs().size(), 3);
    test::onNextDialog<QDialog>([](QDialog *dialog) {
        apply(dialog, {QStringLiteral("-Force_filtre")});
        okButton(dialog)->click();
    });
    transfer->findChild<QToolButton *>(QStringLiteral("Editer"))->click();
    QCOMPARE(names(transfer->function().SORTIE()), QStringList({"Force", "Detection"}));
    // The panel has to drop a selector along with the output. If only the function had changed, a
    // third one would remain for a channel no longer transferred.
    QCOMPARE(transfer->outputs().size(), 2);

    // A library that cannot be loaded leaves the function with its own.
    panel->findChild<QToolButton *>(QStringLiteral("Affecter"))->click();
    menu->actions().first()->trigger();
    // The exact list also proves that this is the first message of the whole test. The file does
    // exist, so the same text serves for one that cannot be loaded.
    QCOMPARE(prompts.messages, QStringList{"La DLL suivante est introuvable \"" + traitements + "Casse" + suffix + "\""});
    QCOMPARE(panel->function().FICHIER(), QStringLiteral("GainOffset"));
    // The parameters are checked as well as the name: a failed assignment must not clear the
    // values of the library that stays in place.
    QCOMPARE(names(panel->function().PARAM()), QStringList({"2", "0"}));
    QCOMPARE(panel->toolTip(), QStringLiteral("GainOffset\nForce_filtre = Force * (2) + (0)"));
    // The page goes before the document it displays is closed.
    page.reset();
    shell::currentDocument().close();
}

// Creates the QApplication that the dialogs and qApp need. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(FunctionLibrariesTest)
#include "FunctionLibrariesTest.moc"
