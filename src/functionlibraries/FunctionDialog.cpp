/*
 * Reads the exchange document, lets the user edit its bindings and parameters in a dialog built
 * from a declaration, and writes the document back when the dialog is accepted. The controls hold
 * the only copy of the choices: collect() reads and checks them all afresh whenever it is called.
 * refresh() runs it after a change to show the duration and the first problem, accept() runs it to
 * decide whether the dialog may close, and store() runs it to fill the document. Inputs, outputs
 * and parameters are matched to the declaration by rank, so their order must be kept throughout.
 */
#include "functionlibraries/FunctionDialog.h"

#include "platform/Error.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

// No Q_OBJECT here: the library is unloaded after each call, and a meta
// object of its own could outlive it in the program's registries. The
// connections are lambdas on widgets that die with the dialog.

namespace tavilo::functionlibraries {

namespace {

// The item of a channel chooser that shows a binding the function cannot
// take, and the label of the chooser's slot.
constexpr int NotOfferedRole = Qt::UserRole + 1;
constexpr char SlotLabelProperty[] = "libelleVoie";

QString numbered(const char *name, int index)
{
    // Ranks count from 0 in the code and from 1 in the object names: "Entree" with index 0 gives
    // "Entree1".
    return QString::fromLatin1(name) + QString::number(index + 1);
}

// A field of the parameters group.
struct ParameterField
{
    // Points into the declaration's own vector, so the declaration must outlive the dialog.
    // Exactly one of edit and combo is set, and the methods below choose by testing edit.
    const Parameter *parameter = nullptr;
    QLineEdit *edit = nullptr;  // Real
    QComboBox *combo = nullptr; // Choice, RealOrChannel
    QLabel *label = nullptr;

    QString typed() const
    {
        if (edit)
            return edit->text();
        // The combo shows the choice's label, while its item data holds the value to store. A
        // RealOrChannel field has free text instead, which may match no item, so its visible text
        // is what counts.
        if (parameter->type == ParameterType::Choice)
            return combo->currentData().toString();
        return combo->currentText();
    }
    void setEnabled(bool enabled) const
    {
        // The label is greyed together with its field. The cast in the next statement gives both
        // branches of the conditional a common type.
        label->setEnabled(enabled);
        (edit ? static_cast<QWidget *>(edit) : combo)->setEnabled(enabled);
    }
};

// What the dialog's controls say, checked.
struct Choices
{
    QStringList inputs;
    QStringList outputs;
    // Without the parameters dropped along with unused outputs, so in that case the list is
    // shorter than the declared one.
    QStringList parameters;
    // In milliseconds; stays 0 when no parameter gives the duration or when that parameter is
    // refused.
    double duration = 0;
    QString problem; // the first refused choice, empty when all are accepted
    // A count: parameters of a rank below it belong to a used output. -1 means that the outputs do
    // not decide which parameters are kept.
    int pairedParameters = -1; // Leading outputs: the parameters kept with them
};

class FunctionDialog : public QDialog
{
public:
    // Builds the controls from top to bottom. Each one gets its first value before its change
    // signal is connected, because refresh() uses the two message labels and the button box, which
    // are created last.
    FunctionDialog(QWidget *parent, const FunctionDeclaration &declaration, const ExchangeFile &exchange)
        : QDialog(parent)
        , m_declaration(declaration)
        , m_channels(exchange.channels())
    {
        setWindowTitle(text(declaration.name) + QString::fromUtf8(" - ") + exchange.title());
        setMinimumWidth(440);
        auto *layout = new QVBoxLayout(this);
        // The label holds markup, so the texts put into it are escaped: a "<" in the title must
        // show as a character. Passing the three texts in a single arg() call also keeps a "%2"
        // inside one of them from being replaced.
        auto *summary = new QLabel(QString::fromUtf8("<b>%1</b> (« %2 ») : %3")
                                       .arg(text(declaration.name).toHtmlEscaped(), exchange.title().toHtmlEscaped(),
                                            text(declaration.summary).toHtmlEscaped()),
                                   this);
        summary->setWordWrap(true);
        layout->addWidget(summary);

        addChannelGroup(layout, QString::fromUtf8("Entrées"), declaration.inputs, exchange.inputs(), "Entree",
                        m_inputs);
        // Either m_list or m_outputs is filled, never both. collect() tells the two cases apart by
        // testing m_list.
        if (declaration.outputMode == OutputMode::ChannelList)
            addChannelList(layout, exchange.outputs());
        else
            addChannelGroup(layout, QString::fromUtf8("Sorties"), declaration.outputs, exchange.outputs(), "Sortie",
                            m_outputs);
        addParameters(layout, exchange.parameters());

        m_duration = new QLabel(this);
        m_duration->setObjectName(QString::fromLatin1("Duree"));
        m_duration->setVisible(declaration.durationParameter >= 0);
        layout->addWidget(m_duration);
        m_problem = new QLabel(this);
        m_problem->setObjectName(QString::fromLatin1("Probleme"));
        m_problem->setWordWrap(true);
        m_problem->setStyleSheet(QString::fromLatin1("color: #b00020;"));
        // Room for the reason is kept, so that the fields do not move when
        // one appears.
        m_problem->setMinimumHeight(2 * m_problem->fontMetrics().lineSpacing());
        m_problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(m_problem);
        layout->addStretch(1);

        m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        m_buttons->setObjectName(QString::fromLatin1("Boutons"));
        m_buttons->button(QDialogButtonBox::Ok)->setText(QString::fromLatin1("OK"));
        m_buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromLatin1("Annuler"));
        // accept() is virtual, so this connection reaches the override below and its check.
        connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(m_buttons);
        // The first check, now that everything refresh() touches exists: a document that already
        // holds a refused choice opens with OK disabled and the reason shown.
        refresh();
    }

    // Meant to be called after the dialog was accepted and while it still exists: it reads the
    // controls again and does not look at the problem itself.
    void store(ExchangeFile &exchange) const
    {
        const Choices choices = collect();
        exchange.setInputs(choices.inputs);
        exchange.setOutputs(choices.outputs);
        exchange.setParameters(choices.parameters);
        exchange.setDuration(choices.duration);
    }

    void accept() override
    {
        // OK is disabled while a choice is refused; Enter in a field must not
        // get around that.
        if (collect().problem.isEmpty())
            QDialog::accept();
    }

private:
    // Empty `kinds`, the default of a parameter, give an empty list, so collect() can call this
    // for any type of parameter.
    QStringList channelsOfKinds(const char *kinds) const
    {
        QStringList names;
        for (const ExchangeChannel &channel : m_channels) {
            if (acceptsChannel(kinds, channel))
                names << channel.name;
        }
        return names;
    }

    // The item data is the channel name to store, and the visible text may differ from it: a
    // binding "V1" that is not offered shows as "V1 ?" but keeps "V1" as data.
    QComboBox *channelChooser(const ChannelSlot &slot, const QString &current)
    {
        auto *combo = new QComboBox(this);
        combo->addItem(QString::fromUtf8("(aucune)"), QString());
        for (const ExchangeChannel &channel : m_channels) {
            if (!acceptsChannel(slot.kinds, channel))
                continue;
            combo->addItem(channel.name, channel.name);
            combo->setItemData(combo->count() - 1, channel.kind, Qt::ToolTipRole);
        }
        // A slot without a binding has an empty name here, which finds the "(aucune)" item.
        int index = combo->findData(current);
        if (index < 0) {
            // Shown as it is rather than lost, but refused until the user
            // chooses another: the function cannot take it.
            combo->addItem(current + QString::fromUtf8(" ?"), current);
            index = combo->count() - 1;
            combo->setItemData(index,
                               QString::fromUtf8("Cette voie n'est pas proposée : elle n'existe plus ou "
                                                 "n'est pas du genre attendu."),
                               Qt::ToolTipRole);
            // refusedBinding() looks for this mark on the current item, so choosing another item
            // is enough to clear the refusal.
            combo->setItemData(index, true, NotOfferedRole);
        }
        combo->setCurrentIndex(index);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
        return combo;
    }

    void addChannelGroup(QVBoxLayout *layout, const QString &title, const std::vector<ChannelSlot> &declared,
                         const QStringList &current, const char *namePrefix, QList<QComboBox *> &choosers)
    {
        if (declared.empty())
            return;
        auto *group = new QGroupBox(title, this);
        auto *form = new QFormLayout(group);
        // Choosers are appended in declaration order, so a chooser's index is the rank of its
        // slot. value() yields an empty name when the document lists fewer channels than are
        // declared.
        for (size_t i = 0; i < declared.size(); ++i) {
            QComboBox *combo = channelChooser(declared[i], current.value(qsizetype(i)));
            combo->setObjectName(numbered(namePrefix, int(i)));
            combo->setProperty(SlotLabelProperty, text(declared[i].label));
            form->addRow(text(declared[i].label) + QString::fromUtf8(" :"), combo);
            choosers << combo;
        }
        layout->addWidget(group);
    }

    void addChannelList(QVBoxLayout *layout, const QStringList &current)
    {
        auto *group = new QGroupBox(QString::fromUtf8("Voies transférées"), this);
        auto *box = new QVBoxLayout(group);
        auto *hint = new QLabel(QString::fromUtf8("Cochez les voies à envoyer au PC. Les voies qu'une autre "
                                                  "fonction Transfert de la séquence type envoie déjà ne sont pas "
                                                  "proposées."),
                                group);
        hint->setWordWrap(true);
        box->addWidget(hint);
        m_list = new QListWidget(group);
        m_list->setObjectName(QString::fromLatin1("VoiesTransferees"));
        const auto add = [this](const QString &name, const QString &kind, bool checked) {
            auto *item = new QListWidgetItem(name, m_list);
            // The items are not editable because collect() takes an item's text as the channel
            // name.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            item->setToolTip(kind);
        };
        // Channels already bound come first, checked and in the document's order, followed by the
        // offered ones that are not among them. collect() walks the list from the top, so this is
        // also the order in which outputs are stored.
        for (const QString &name : current) {
            if (!name.isEmpty())
                add(name, QString(), true);
        }
        for (const ExchangeChannel &channel : m_channels) {
            if (acceptsChannel(m_declaration.listKinds, channel) && !current.contains(channel.name))
                add(channel.name, channel.kind, false);
        }
        // Connected after the filling, since setting an item's flags, check state or tooltip also
        // emits itemChanged.
        connect(m_list, &QListWidget::itemChanged, this, [this] { refresh(); });
        box->addWidget(m_list);
        layout->addWidget(group);
    }

    void addParameters(QVBoxLayout *layout, const QStringList &current)
    {
        if (m_declaration.parameters.empty())
            return;
        auto *group = new QGroupBox(QString::fromUtf8("Paramètres"), this);
        auto *form = new QFormLayout(group);
        for (size_t i = 0; i < m_declaration.parameters.size(); ++i) {
            const Parameter &parameter = m_declaration.parameters[i];
            // The default only serves ranks the document does not reach: with two stored values
            // and three parameters, the third starts from its default. A stored value is shown
            // even when it is empty.
            const QString value = i < size_t(current.size()) ? current[qsizetype(i)] : text(parameter.defaultValue);
            ParameterField field;
            field.parameter = &parameter;
            if (parameter.type == ParameterType::Real) {
                field.edit = new QLineEdit(value, group);
                field.edit->setObjectName(numbered("Parametre", int(i)));
                connect(field.edit, &QLineEdit::textChanged, this, [this] { refresh(); });
            } else {
                field.combo = new QComboBox(group);
                field.combo->setObjectName(numbered("Parametre", int(i)));
                if (parameter.type == ParameterType::Choice) {
                    for (const Choice &choice : parameter.choices)
                        field.combo->addItem(text(choice.label), text(choice.value));
                    // A stored value that is not among the choices gets an item of its own, so
                    // that the user sees it. checkParameter() compares with the declared choices
                    // only, so the item does not make the value acceptable.
                    if (field.combo->findData(value) < 0)
                        field.combo->addItem(value, value);
                    field.combo->setCurrentIndex(field.combo->findData(value));
                } else {
                    field.combo->setEditable(true);
                    // The channels are suggestions in an editable field. A number is typed in the
                    // same place, and setCurrentText() can show one that matches no item.
                    field.combo->addItems(channelsOfKinds(parameter.kinds));
                    field.combo->setCurrentText(value);
                    connect(field.combo, &QComboBox::editTextChanged, this, [this] { refresh(); });
                }
                connect(field.combo, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
            }
            // Kept in the field so that the label can be disabled along with its control.
            field.label = new QLabel(text(parameter.label) + QString::fromUtf8(" :"), group);
            form->addRow(field.label, field.edit ? static_cast<QWidget *>(field.edit) : field.combo);
            m_parameters << field;
        }
        layout->addWidget(group);
    }

    // Gives one entry per chooser, with an empty string for "(aucune)", so that positions still
    // match the declared slots.
    static QStringList chosen(const QList<QComboBox *> &choosers)
    {
        QStringList names;
        for (const QComboBox *combo : choosers)
            names << combo->currentData().toString();
        return names;
    }

    // The first chooser left on a channel the function cannot take.
    static QString refusedBinding(const QList<QComboBox *> &choosers)
    {
        for (const QComboBox *combo : choosers) {
            if (combo->currentData(NotOfferedRole).toBool()) {
                return QString::fromUtf8("%1 : « %2 » n'est pas une voie que cette fonction peut prendre ; "
                                         "choisissez-en une autre ou « (aucune) ».")
                    .arg(combo->property(SlotLabelProperty).toString(), combo->currentData().toString());
            }
        }
        return {};
    }

    // Points into m_channels, which is const, so the pointer stays valid as long as the dialog.
    // The first channel of that name wins.
    const ExchangeChannel *channelNamed(const QString &name) const
    {
        for (const ExchangeChannel &channel : m_channels) {
            if (channel.name == name)
                return &channel;
        }
        return nullptr;
    }

    // A value given to an output of the same rank must be one the output
    // can hold: a whole number for an integer channel, 0 or 1 for a
    // digital output.
    QString valueRefusedByOutput(const Parameter &parameter, const QString &value, const QString &output) const
    {
        const ExchangeChannel *channel = channelNamed(output);
        const std::optional<double> number = typedReal(value);
        // Nothing to compare when the output is unbound or unknown, when the value is a channel
        // name rather than a number, or when the channel takes reals.
        if (!channel || !number || !isIntegerChannel(*channel))
            return {};
        // Tested before the whole-number rule, so 0.5 on a digital output gets the message about 0
        // and 1, as 2 does.
        if (channel->kind == QLatin1String("SNUM") && *number != 0 && *number != 1) {
            return QString::fromUtf8("%1 : la sortie numérique « %2 » ne prend que 0 ou 1.")
                .arg(text(parameter.label), output);
        }
        // 2.5 has a floor of 2 and is refused, while 3 and -3 equal their own floor and pass.
        if (std::floor(*number) != *number) {
            return QString::fromUtf8("%1 : « %2 » est un canal entier, la valeur doit être un nombre entier.")
                .arg(text(parameter.label), output);
        }
        return {};
    }

    // Changes no control and keeps the first problem found, in this order: a gap in the outputs,
    // the inputs, the outputs, then the parameters by rank. The lists are filled even when there
    // is a problem, so a caller has to look at `problem` before using them.
    Choices collect() const
    {
        Choices choices;
        choices.inputs = chosen(m_inputs);
        if (m_list) {
            for (int i = 0; i < m_list->count(); ++i) {
                if (m_list->item(i)->checkState() == Qt::Checked)
                    choices.outputs << m_list->item(i)->text();
            }
        } else {
            choices.outputs = chosen(m_outputs);
        }
        if (m_declaration.outputMode == OutputMode::Leading) {
            // Trailing empty outputs are dropped first, so an empty name that remains has a chosen
            // output after it. "A", "", "" becomes "A" and is accepted, while "A", "", "C" keeps
            // its gap at rank 1 and is refused.
            while (!choices.outputs.isEmpty() && choices.outputs.last().isEmpty())
                choices.outputs.removeLast();
            const qsizetype gap = choices.outputs.indexOf(QString());
            if (gap >= 0) {
                choices.problem = QString::fromUtf8("%1 est vide alors qu'une sortie suivante est choisie : "
                                                    "choisissez les sorties dans l'ordre.")
                                      .arg(text(m_declaration.outputs[size_t(gap)].label));
            }
            // One parameter is kept for each output that is left, and the loop below uses this
            // count as its limit.
            choices.pairedParameters = int(choices.outputs.size());
        }

        if (choices.problem.isEmpty())
            choices.problem = refusedBinding(m_inputs);
        if (choices.problem.isEmpty())
            choices.problem = refusedBinding(m_outputs);

        for (qsizetype i = 0; i < m_parameters.size(); ++i) {
            const ParameterField &field = m_parameters[i];
            // With four declared outputs and two chosen, parameters 2 and 3 are left out, while 0
            // and 1 are kept and 4 onwards, which have no output of their rank, are always
            // checked.
            if (choices.pairedParameters >= 0 && i >= choices.pairedParameters && i < qsizetype(m_outputs.size()))
                continue; // goes with an output the function does not use
            CheckedValue checked =
                checkParameter(*field.parameter, field.typed(), channelsOfKinds(field.parameter->kinds));
            // Only a value that passed its own check is compared with the output. The bound on i
            // also keeps choices.outputs[i] within the list.
            if (checked.problem.isEmpty() && choices.pairedParameters >= 0 && i < choices.pairedParameters)
                checked.problem = valueRefusedByOutput(*field.parameter, checked.value, choices.outputs[i]);
            if (!checked.problem.isEmpty() && choices.problem.isEmpty())
                choices.problem = checked.problem;
            choices.parameters << checked.value;
            // The parameter is in seconds and the duration in milliseconds: "0.5" gives 500. Text
            // that is not a number, such as a channel name, counts as 0.
            if (i == m_declaration.durationParameter && checked.problem.isEmpty())
                choices.duration = typedReal(checked.value).value_or(0) * 1000;
        }
        return choices;
    }

    // Runs after each change of a control. It alters no value in them, only labels and enabled
    // states, so it does not trigger itself.
    void refresh()
    {
        const Choices choices = collect();
        for (qsizetype i = 0; i < m_parameters.size(); ++i) {
            // The same rule as the skip in collect(): the fields disabled here are the ones whose
            // values are not stored. The two conditions must change together.
            m_parameters[i].setEnabled(choices.pairedParameters < 0 || i < choices.pairedParameters
                                       || i >= qsizetype(m_outputs.size()));
        }
        m_duration->setText(QString::fromUtf8("Durée de la fonction : %1 ms").arg(codeReal(choices.duration)));
        m_problem->setText(choices.problem);
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(choices.problem.isEmpty());
    }

    // A reference, not a copy: the declaration has to stay alive while the dialog is open. The
    // channels below are the dialog's own list.
    const FunctionDeclaration &m_declaration;
    const QList<ExchangeChannel> m_channels;
    QList<QComboBox *> m_inputs;
    QList<QComboBox *> m_outputs;
    // Stays null unless the outputs are chosen from a checked list.
    QListWidget *m_list = nullptr;
    QList<ParameterField> m_parameters;
    QLabel *m_duration = nullptr;
    QLabel *m_problem = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace

// Returns whether `exchange` was changed. The dialog lives on the stack and exec() blocks, so its
// widgets and their connections are gone when this returns, before the library can be unloaded.
bool editFunction(QWidget *parent, const FunctionDeclaration &declaration, ExchangeFile &exchange)
{
    FunctionDialog dialog(parent, declaration, exchange);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.store(exchange);
    return true;
}

void runFunctionLibrary(QCoreApplication *application, const FunctionDeclaration &declaration)
{
    // The cast gives null for a null pointer and for an application without widgets. In both cases
    // no dialog or message box could be shown, so the call ends silently.
    if (!qobject_cast<QApplication *>(application))
        return;
    QWidget *parent = QApplication::activeWindow();
    const QString title = text(declaration.name);
    // A property that was not set converts to an empty string, which the next test reports.
    const QString directory = application->property(FunctionsDirectoryProperty).toString();
    if (directory.isEmpty()) {
        QMessageBox::warning(parent, title,
                             QString::fromUtf8("Le programme n'a pas indiqué le répertoire des fonctions (propriété "
                                               "\"%1\") : le fichier d'échange est introuvable.")
                                 .arg(QString::fromLatin1(FunctionsDirectoryProperty)));
        return;
    }
    // The file name is appended as it is, so the property must end with a directory separator.
    const QString path = directory + QString::fromLatin1(ExchangeFileName);
    try {
        // write() is reached only when the dialog was accepted, so cancelling leaves the file
        // untouched. An Error from reading or from writing ends in the same message box.
        ExchangeFile exchange = ExchangeFile::read(path);
        if (editFunction(parent, declaration, exchange))
            exchange.write(path);
    } catch (const Error &error) {
        QMessageBox::warning(parent, title, error.message());
    }
}

} // namespace tavilo::functionlibraries
