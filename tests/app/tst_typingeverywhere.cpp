#include "QvMainWindowTest.h"
#include "QvTest.h"

#include "app/TCongregationGenerator.h"
#include "core/model/EQvError.h"
#include "core/model/TField.h"
#include "core/model/TLookupList.h"
#include "core/model/TTable.h"
#include "core/model/TTableModel.h"
#include "core/model/TUserValues.h"
#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TDBMemo.h"
#include "shared/ui/TDBSpinEdit.h"
#include "shared/ui/TDateBox.h"
#include "shared/ui/TFieldLink.h"
#include "shared/ui/TLookupBox.h"
#include "shared/ui/TMoneyBox.h"
#include "shared/ui/TTSBaseEntry2.h"
#include "shared/ui/TTableGrid.h"
#include "shared/ui/TTimeBox.h"

#include "core/model/TQuery.h"
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolBar>

// Typing over the whole program, as a user does: every manager is opened, and every box bound
// to a field of its record, and every editable cell of its grids, is found by walking the
// window (a new box is covered without a new test). Into each, realistic text of its kind is
// typed key by key — names of people with namesakes, dates written several ways and
// impossible ones, times on either clock, amounts, text up to and past the field's size — the
// record is saved, and the row read back from the database: what is stored is what was typed,
// or a message refused it and the row is as it was. The same inputs go into every box of the
// report and export dialogs, read as the dialog reads them.
namespace {

enum class TKind { Text, Memo, Date, Time, Money, Integer, Person, Lookup, List };

// One input and what it must give: Expected, or a refusal when Refused.
struct TInput {
    QString Typed;
    QVariant Expected;
    bool Refused = false;
};

QString kindName(TKind k) {
    static const char* names[] = {"text",    "memo",   "date",   "time", "money",
                                  "integer", "person", "lookup", "list"};
    return QLatin1String(names[int(k)]);
}

// Capitalised words, exactly n characters long.
QString wordsOfLength(int n) {
    const QString words = QStringLiteral("Hillcrest Avenue North Side Fellowship Hall Room ");
    QString s;
    while (s.size() < n)
        s += words;
    s = s.left(n);
    if (s.endsWith(QLatin1Char(' ')))
        s[s.size() - 1] = QLatin1Char('X');
    return s;
}

} // namespace

class TestTypingEverywhere : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;
    qint64 m_keith = 0, m_alice = 0;
    QStringList m_faults; // every box that stored something other than what was typed

    TDatabase& db() { return *m_p->Database; }

    qint64 addPerson(const QString& last, const QString& first, qint64 family) {
        db().ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, FAMILYID) "
                                      "VALUES (?, ?, ?, ?)"),
                       {last, first, last + QStringLiteral(", ") + first, family});
        return db().ScalarQuery(QStringLiteral("SELECT MAX(MEMBERID) FROM QVPeople")).toLongLong();
    }

    // The kind of value a bound control edits.
    static std::optional<TKind> kindOf(QWidget* control, const TField& field) {
        if (auto* lookup = qobject_cast<TLookupBox*>(control)) {
            TLookupList* list = lookup->List();
            if (list && list->Source() && list->Source()->TableName() == QLatin1String("QVPeople"))
                return TKind::Person;
            return TKind::Lookup;
        }
        if (qobject_cast<TListBox*>(control))
            return TKind::List;
        if (qobject_cast<TDBMemo*>(control))
            return TKind::Memo;
        if (qobject_cast<TDBSpinEdit*>(control))
            return TKind::Integer;
        if (qobject_cast<TDBCheckBox*>(control))
            return std::nullopt;
        switch (field.DataType()) {
        case TFieldType::Date:
            return TKind::Date;
        case TFieldType::Time:
            return TKind::Time;
        case TFieldType::Currency:
            return TKind::Money;
        case TFieldType::Integer:
            return TKind::Integer;
        case TFieldType::Memo:
            return TKind::Memo;
        case TFieldType::String:
            return TKind::Text;
        default:
            return std::nullopt;
        }
    }

    // The inputs for a kind; size is the field's size for text.
    QVector<TInput> inputsFor(TKind kind, int size, bool required, TLookupList* list) {
        switch (kind) {
        case TKind::Date:
            return {{QStringLiteral("15 Mar 2025"), QDate(2025, 3, 15)},
                    {QStringLiteral("12/31/2025"), QDate(2025, 12, 31)},
                    {QStringLiteral("2024-02-29"), QDate(2024, 2, 29)},
                    {QStringLiteral("31 Feb 2026"), {}, true}};
        case TKind::Time:
            return {{QStringLiteral("7:00 PM"), QTime(19, 0)},
                    {QStringLiteral("19:00"), QTime(19, 0)},
                    {QStringLiteral("8:30 am"), QTime(8, 30)},
                    {QStringLiteral("25:10"), {}, true}};
        case TKind::Money: {
            QVector<TInput> in = {{QStringLiteral("1,234.56"), QStringLiteral("1234.56")},
                                  {QStringLiteral("12,34"), {}, true}};
            if (required)
                in << TInput{QString(), {}, true};
            return in;
        }
        case TKind::Integer:
            return {{QStringLiteral("42"), 42}};
        case TKind::Person: {
            // The key the list keeps for the one entry of that name (a person's number, or an
            // envelope); a name no entry or several entries have is refused.
            const auto keyOf = [list](const QString& name) -> QVariant {
                QVariant key;
                int found = 0;
                for (int i = 0; list && i < list->Count(); ++i)
                    if (list->Entry(i).Text == name) {
                        key = list->Entry(i).Key;
                        ++found;
                    }
                return found == 1 ? key : QVariant();
            };
            QVector<TInput> in;
            for (const auto& [typed, name] : {std::pair{"Marchbanks, Keith", "Marchbanks, Keith"},
                                              std::pair{"Keith Marchbanks", "Marchbanks, Keith"},
                                              std::pair{"Marchbanks, Alice", "Marchbanks, Alice"}}) {
                const QVariant key = keyOf(QLatin1String(name));
                in << TInput{QLatin1String(typed), key, !key.isValid()};
            }
            in << TInput{QStringLiteral("Marchbanks"), {}, true}; // three of that name
            return in;
        }
        case TKind::Lookup: {
            if (!list || list->Count() < 1)
                return {};
            const auto& e = list->Entry(list->Count() > 1 ? 1 : 0);
            // Only a text no other entry starts the same way is taken whole.
            if (list->Resolve(e.Text) < 0)
                return {};
            return {{e.Text, e.Key}};
        }
        case TKind::List:
        case TKind::Text:
        case TKind::Memo: {
            const int n = size > 0 ? size : 40;
            QVector<TInput> in = {
                {QStringLiteral("Fellowship Hall"), QStringLiteral("Fellowship Hall").left(n)},
                {wordsOfLength(n), wordsOfLength(n)}};
            if (size > 0 && kind != TKind::Memo)
                in << TInput{wordsOfLength(n + 4), wordsOfLength(n + 4).left(n)}; // the box takes no more
            if (kind == TKind::Memo)
                in << TInput{QStringLiteral("First line\nSecond line"),
                             QStringLiteral("First line\nSecond line")};
            return in;
        }
        }
        return {};
    }

    // Brings the page a control is on to the front.
    static void reveal(QWidget* control) {
        for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
                stack->setCurrentWidget(w);
    }

    // Keys go to the window in front: a message still up is read (the watcher closes it) and the
    // frame brought back to the front.
    void activate(QWidget* focus) {
        QTRY_VERIFY(!QApplication::activeModalWidget());
        if (QApplication::activeWindow() != m_w->Main.get()) {
            m_w->Main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_w->Main.get()));
        }
        if (focus && QApplication::focusWidget() != focus) {
            focus->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), focus);
        }
    }

    // Types as a user: into the box, its text selected, key by key, then Tab out of it.
    void typeInto(QWidget* box, const QString& text) {
        activate(box->focusProxy() ? box->focusProxy() : box);
        if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
            memo->selectAll();
            QTest::keyClick(memo, Qt::Key_Delete);
        } else if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit()) {
            combo->lineEdit()->selectAll();
            QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        } else if (auto* spin = qobject_cast<QSpinBox*>(box)) {
            spin->selectAll();
            QTest::keyClick(spin, Qt::Key_Delete);
        }
        for (const QChar c : text) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(box, Qt::Key_Return, {}, 2);
            else
                QTest::keyClicks(box, QString(c), {}, 2);
        }
        QTest::keyClick(box, Qt::Key_Tab, {}, 5);
        QApplication::processEvents();
    }

    // The primary key of a table's current record.
    static QVariantMap keyOf(TTable& t) {
        QVariantMap key;
        for (const TIndexDef& ix : t.Definition().Indexes)
            if (ix.IsPrimary())
                for (const QString& k : ix.FieldList()) {
                    const TField* f = t.FindField(k);
                    if (!f || f->IsNull())
                        return {};
                    key.insert(k, f->Value());
                }
        return key;
    }
    // The stored row with that key.
    QVariantMap storedRow(TTable& t, const QVariantMap& key) {
        if (key.isEmpty())
            return {};
        QStringList where;
        for (auto it = key.cbegin(); it != key.cend(); ++it)
            where << it.key() + QStringLiteral(" = ?");
        auto q = db().OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE %2")
                                    .arg(t.TableName(), where.join(QLatin1String(" AND "))),
                                key.values());
        QVariantMap row;
        if (q->next())
            for (int i = 0; i < q->record().count(); ++i)
                row.insert(q->record().fieldName(i).toUpper(), q->value(i));
        return row;
    }

    static bool sameValue(const QVariant& stored, const QVariant& expected, TKind kind) {
        switch (kind) {
        case TKind::Date:
            return QDate::fromString(stored.toString().left(10), Qt::ISODate) == expected.toDate();
        case TKind::Time:
            return QTime::fromString(stored.toString().left(5), QStringLiteral("HH:mm")) == expected.toTime();
        case TKind::Money: // kept in ten-thousandths
            return stored.toLongLong() == TUserValues().ParseMoney(expected.toString()).Units();
        default:
            return stored.toString() == expected.toString();
        }
    }

    // Fields a rule fills from others (names composed, stamps), which may change with the one
    // typed.
    static bool followsOthers(const QString& name) {
        return name.contains(QLatin1String("FULLNAME")) || name.contains(QLatin1String("NAME_")) ||
               name.contains(QLatin1String("CHANGE")) || name.contains(QLatin1String("STAMP")) ||
               name.contains(QLatin1String("MODIF")) || name.contains(QLatin1String("SORT")) ||
               name.contains(QLatin1String("VERSION")) || name.contains(QLatin1String("TOTAL")) ||
               name.contains(QLatin1String("COUNT")) || name.contains(QLatin1String("UPDATED"));
    }

    // A gift's giver is kept both by number and by envelope: each follows the other.
    static bool followsField(const QString& name, const QString& typed) {
        return (name == QLatin1String("MEMBERID") && typed == QLatin1String("ENVELOPE")) ||
               (name == QLatin1String("ENVELOPE") && typed == QLatin1String("MEMBERID"));
    }

    int messageCount(const qvtest::TModalWatcher& watcher) const {
        return int(watcher.Texts.size() + m_p->Messages.Errors.size() + m_p->Messages.Warnings.size());
    }
    QString lastMessage(const qvtest::TModalWatcher& watcher) const {
        return (watcher.Texts + m_p->Messages.Errors + m_p->Messages.Warnings).last();
    }

    // Saves as the user does, with the window's Save button; a record of a table the button does
    // not save (a detail row) is saved by the window when the user moves on, which is done here
    // unless a message has refused what was typed.
    void save(TTSBaseEntry2* m, TTable& t, int messagesBefore, const qvtest::TModalWatcher& watcher) {
        if (QAction* post = m->Action(TTSBaseEntry2::bbPost); post && post->isEnabled())
            QTest::mouseClick(m->ToolBar()->widgetForAction(post), Qt::LeftButton);
        if (messageCount(watcher) == messagesBefore &&
            (t.State() == TDataSetState::Edit || t.State() == TDataSetState::Insert)) {
            try {
                t.Post();
            } catch (const EQvError& e) {
                m_p->Messages.ShowError(e.Message());
            }
        }
        QApplication::processEvents();
    }

    void cancel(TTSBaseEntry2* m, TTable& t, bool refused) {
        // A refusal is shown once the key that found it is handled: the user reads it (the watcher
        // closes it) before going on. A cell editor still open on a refused text is then left
        // with Escape, as a user leaves it.
        if (refused)
            QTRY_VERIFY(!QApplication::activeModalWidget());
        // (The first Escape closes a list of names shown under it, the second the editor.)
        activate(nullptr);
        const auto inCellEditor = [this]() -> QWidget* {
            QWidget* focus = m_w->Main->focusWidget(); // the window's, active or not
            for (QWidget* w = focus ? focus->parentWidget() : nullptr; w; w = w->parentWidget())
                if (qobject_cast<QAbstractItemView*>(w))
                    return focus;
            return nullptr;
        };
        for (int i = 0; i < 2; ++i)
            if (QWidget* editor = inCellEditor())
                QTest::keyClick(editor, Qt::Key_Escape);
        if (QAction* undo = m->Action(TTSBaseEntry2::bbCancel); undo && undo->isEnabled())
            QTest::mouseClick(m->ToolBar()->widgetForAction(undo), Qt::LeftButton);
        for (TTable* table : {&t, m->MainDataSet()})
            if (table->State() == TDataSetState::Edit || table->State() == TDataSetState::Insert)
                table->Cancel();
        QApplication::processEvents();
    }

    // What one input gave: the stored row as typed, or a refusal with the row unchanged. With
    // others, no column but the one typed (and those a rule fills from it) may change.
    void judge(const QString& where, const TInput& in, TKind kind, const QVariantMap& before,
               const QVariantMap& after, const QString& column, bool refused, bool others,
               const qvtest::TModalWatcher& watcher) {
        if (in.Refused) {
            if (!refused)
                m_faults << where + QStringLiteral(": no message");
            if (after != before)
                m_faults << where + QStringLiteral(": the row changed though refused");
        } else if (refused) {
            m_faults << where + QStringLiteral(": refused: ") + lastMessage(watcher);
        } else if (!sameValue(after.value(column), in.Expected, kind)) {
            m_faults << where + QStringLiteral(": stored '%1', expected '%2'")
                                    .arg(after.value(column).toString(), in.Expected.toString());
        } else if (others) {
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (it.key() != column && !followsOthers(it.key()) && !followsField(it.key(), column) &&
                    after.value(it.key()) != it.value())
                    m_faults << where + QStringLiteral(": %1 changed too").arg(it.key());
        }
    }

    // The inputs for a bound box: those of its kind, or the entries of a list that takes only
    // its own (M or F).
    QVector<TInput> inputsForBox(QWidget* box, TKind kind, const TField& field) {
        if (auto* listBox = qobject_cast<TListBox*>(box); listBox && listBox->validator()) {
            QVector<TInput> inputs;
            for (const QString& item : listBox->Items())
                inputs << TInput{item, item};
            return inputs;
        }
        auto* lookup = qobject_cast<TLookupBox*>(box);
        return inputsFor(kind, field.Size(), field.Required(), lookup ? lookup->List() : nullptr);
    }

    // Every input of its kind into one bound box of a saved record.
    void typeIntoBox(TTSBaseEntry2* m, TFieldLink* link, qvtest::TModalWatcher& watcher) {
        QWidget* box = link->Control();
        TField* field = link->Field();
        if (!field || !field->DataSet())
            return;
        TTable& t = *field->DataSet();
        const std::optional<TKind> kind = kindOf(box, *field);
        if (!kind)
            return;
        const QVector<TInput> inputs = inputsForBox(box, *kind, *field);
        for (const TInput& in : inputs) {
            reveal(box);
            QApplication::processEvents();
            if (!box->isVisible() || !box->isEnabled())
                return;
            if (auto* edit = qobject_cast<QLineEdit*>(box); edit && edit->isReadOnly())
                return;
            const QVariantMap key = keyOf(t);
            const QVariantMap before = storedRow(t, key);
            if (before.isEmpty())
                return; // not a saved record
            const int messages = messageCount(watcher);
            typeInto(box, in.Typed);
            save(m, t, messages, watcher);
            const QVariantMap after = storedRow(t, key);
            const QString where =
                QStringLiteral("%1 %2.%3 (%4) typed '%5'")
                    .arg(m->windowTitle(), t.TableName(), field->FieldName(), kindName(*kind), in.Typed);
            const bool refused = messageCount(watcher) > messages;
            judge(where, in, *kind, before, after, field->FieldName().toUpper(), refused, true, watcher);
            cancel(m, t, refused);
        }
    }

    // Every input of its kind into each editable cell of the first row of a grid.
    void typeIntoGrid(TTSBaseEntry2* m, TTableGrid* grid, qvtest::TModalWatcher& watcher) {
        TTableModel* model = grid->Model();
        TTable* t = grid->Table();
        if (!model || !t || !grid->isVisible() || grid->model()->rowCount() == 0)
            return;
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QModelIndex cell = grid->model()->index(0, column);
            if (!(grid->model()->flags(cell) & Qt::ItemIsEditable) || grid->isColumnHidden(column))
                continue;
            const int fieldIndex = model->FieldIndex(column);
            if (fieldIndex < 0)
                continue;
            TField* shown = t->Field(fieldIndex);
            TField* stored = shown->FieldKind() == TField::fkLookup ? model->LookupKeyField(*shown) : shown;
            if (!stored)
                continue;
            std::optional<TKind> kind;
            TLookupList list;
            if (shown->FieldKind() == TField::fkLookup) {
                list.SetSource(shown->LookupDataSet, shown->LookupKeyFields, shown->LookupResultField);
                kind = shown->LookupDataSet && shown->LookupDataSet->TableName() == QLatin1String("QVPeople")
                           ? TKind::Person
                           : TKind::Lookup;
            } else {
                if (shown->DataType() == TFieldType::Boolean)
                    continue;
                kind = kindOf(nullptr, *shown);
            }
            if (!kind)
                continue;
            for (const TInput& in : inputsFor(*kind, stored->Size(), stored->Required(), &list)) {
                if (in.Typed.contains(QLatin1Char('\n')) || in.Typed.isEmpty())
                    continue;
                grid->setCurrentIndex(grid->model()->index(0, column));
                QApplication::processEvents();
                const int row = grid->TableRow(0);
                if (row >= 0)
                    t->SetRecNo(row + 1);
                const QVariantMap key = keyOf(*t);
                const QVariantMap before = storedRow(*t, key);
                if (before.isEmpty())
                    break;
                const int messages = messageCount(watcher);
                activate(grid);
                for (const QChar c : in.Typed) // each key to where the focus is, as a keyboard sends it
                    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : grid,
                                     QString(c), {}, 2);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid,
                                Qt::Key_Return);
                QApplication::processEvents();
                save(m, *t, messages, watcher);
                const QVariantMap after = storedRow(*t, key);
                const QString where =
                    QStringLiteral("%1 grid %2 cell %3 (%4) typed '%5'")
                        .arg(m->windowTitle(), t->TableName(), shown->FieldName(), kindName(*kind), in.Typed);
                const bool refused = messageCount(watcher) > messages;
                judge(where, in, *kind, before, after, stored->FieldName().toUpper(), refused, false,
                      watcher);
                if (QWidget* editor = QApplication::focusWidget(); editor && editor != grid)
                    QTest::keyClick(editor, Qt::Key_Escape);
                cancel(m, *t, refused);
            }
        }
    }

    // A new record filled box by box as a user fills the window, then saved: each box's value
    // is stored as typed.
    void typeIntoNewRecord(TTSBaseEntry2* m, qvtest::TModalWatcher& watcher) {
        QAction* insert = m->Action(TTSBaseEntry2::bbInsert);
        if (!insert || !insert->isEnabled())
            return;
        activate(nullptr);
        QTest::mouseClick(m->ToolBar()->widgetForAction(insert), Qt::LeftButton);
        TTable& t = *m->MainDataSet();
        if (t.State() != TDataSetState::Insert)
            return;
        const int messages = messageCount(watcher);
        QVector<QPair<TField*, TInput>> typed;
        QVector<TKind> kinds;
        for (TFieldLink* link : m->findChildren<TFieldLink*>()) {
            TField* field = link->Field();
            QWidget* box = link->Control();
            if (!field || field->DataSet() != &t || field->Derived())
                continue;
            const std::optional<TKind> kind = kindOf(box, *field);
            if (!kind)
                continue;
            reveal(box);
            QApplication::processEvents();
            auto* line = qobject_cast<QLineEdit*>(box);
            if (!box->isVisible() || !box->isEnabled() || (line && line->isReadOnly()))
                continue;
            const QVector<TInput> inputs = inputsForBox(box, *kind, *field);
            for (const TInput& in : inputs)
                if (!in.Refused && !in.Typed.isEmpty()) {
                    typeInto(box, in.Typed);
                    typed << qMakePair(field, in);
                    kinds << *kind;
                    break;
                }
        }
        save(m, t, messages, watcher);
        const QString where = m->windowTitle() + QStringLiteral(" new record");
        if (messageCount(watcher) > messages) {
            m_faults << where + QStringLiteral(": refused: ") + lastMessage(watcher);
            cancel(m, t, true);
            return;
        }
        const QVariantMap row = storedRow(t, keyOf(t));
        if (row.isEmpty()) {
            m_faults << where + QStringLiteral(": not saved");
            return;
        }
        for (int i = 0; i < typed.size(); ++i) {
            const QString column = typed[i].first->FieldName().toUpper();
            if (!sameValue(row.value(column), typed[i].second.Expected, kinds[i]))
                m_faults << where + QStringLiteral(" %1 typed '%2': stored '%3'")
                                        .arg(column, typed[i].second.Typed, row.value(column).toString());
        }
    }

private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_p->Globals.CurrentUserIsAdmin = true;
        m_w->Main->UpdateMainMenus();
        TCongregationGenerator generator(*m_p->Dataset, m_p->Globals);
        TCongregationGenerator::TOptions options;
        options.Today = QDate(2026, 12, 13);
        generator.Generate(options);
        const qint64 family =
            db().ScalarQuery(QStringLiteral("SELECT MIN(FAMILYID) FROM QVHouse")).toLongLong();
        // Namesakes by surname, two with envelopes of their own.
        m_alice = addPerson(QStringLiteral("Marchbanks"), QStringLiteral("Alice"), family);
        m_keith = addPerson(QStringLiteral("Marchbanks"), QStringLiteral("Keith"), family);
        addPerson(QStringLiteral("Marchbanks"), QStringLiteral("Caleb"), family);
        db().ExecQuery(
            QStringLiteral("UPDATE QVPeople SET ENVELOPE = 9000 + MEMBERID - ? WHERE MEMBERID IN (?, ?)"),
            {m_alice, m_alice, m_keith});
        m_w->Main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w->Main.get()));
    }
    void cleanupTestCase() { m_w.reset(); }

    // Every bound box and every editable grid cell of a manager's saved record.
    void managers_data() {
        QTest::addColumn<TManagerCode>("code");
        QTest::addColumn<bool>("byName"); // gifts keyed by the giver's name, not envelope
        const struct {
            const char* name;
            TManagerCode code;
        } managers[] = {{"People Manager", TManagerCode::People},
                        {"Small Group Manager", TManagerCode::SmallGroups},
                        {"Activities Manager", TManagerCode::Activities},
                        {"Meeting Manager", TManagerCode::Meetings},
                        {"Equipping Manager", TManagerCode::Equipping},
                        {"Pastoral Care Manager", TManagerCode::PastoralCare},
                        {"Contribution Manager", TManagerCode::Contributions},
                        {"Posted Contributions", TManagerCode::PostedContributions},
                        {"Library Manager", TManagerCode::Library},
                        {"Status Codes Setup", TManagerCode::StatusCodes},
                        {"Contribution Funds Setup", TManagerCode::ContributionFunds}};
        for (const auto& [name, code] : managers)
            QTest::newRow(name) << code << false;
        QTest::newRow("Contribution Manager, by name") << TManagerCode::Contributions << true;
        QTest::newRow("Posted Contributions, by name") << TManagerCode::PostedContributions << true;
    }
    void managers() {
        QFETCH(TManagerCode, code);
        QFETCH(bool, byName);
        m_p->Globals.Settings.ContributeByName = byName;
        const auto byEnvelope = qScopeGuard([this]() { m_p->Globals.Settings.ContributeByName = false; });
        m_faults.clear();
        m_p->Messages = TRecordedMessages();
        qvtest::TModalWatcher watcher(QMessageBox::Ok);
        auto* m = qobject_cast<TTSBaseEntry2*>(m_w->Main->OpenManager(code));
        QVERIFY(m);
        QVERIFY(QTest::qWaitForWindowExposed(m));
        m->MainDataSet()->First();
        QApplication::processEvents();
        QVERIFY2(!m->MainDataSet()->IsEmpty(), "the sample congregation has records here");
        int boxes = 0;
        for (TFieldLink* link : m->findChildren<TFieldLink*>()) {
            if (!link->Field())
                continue;
            ++boxes;
            typeIntoBox(m, link, watcher);
        }
        for (TTableGrid* grid : m->findChildren<TTableGrid*>())
            if (grid->Model() && grid->Model()->Editable())
                typeIntoGrid(m, grid, watcher);
        typeIntoNewRecord(m, watcher);
        m->close();
        QTRY_VERIFY(!m_w->Main->Manager(code));
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QLatin1Char('\n'))));
        QVERIFY(boxes > 0 || code == TManagerCode::PostedContributions);
    }

    // "Add Member" in the Small Group and Activities Managers: the name typed into the new row
    // is the person stored, with two others of that surname in the list.
    void addMemberByName_data() {
        QTest::addColumn<TManagerCode>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("typed");
        QTest::newRow("small group, last, first") << TManagerCode::SmallGroups << "QVCelMem"
                                                  << "Marchbanks, Keith";
        QTest::newRow("small group, first last") << TManagerCode::SmallGroups << "QVCelMem"
                                                 << "Keith Marchbanks";
        QTest::newRow("activity, last, first") << TManagerCode::Activities << "QVGrpMem"
                                               << "Marchbanks, Keith";
    }
    void addMemberByName() {
        QFETCH(TManagerCode, code);
        QFETCH(QString, table);
        QFETCH(QString, typed);
        qvtest::TModalWatcher watcher(QMessageBox::Ok);
        auto* m = qobject_cast<TTSBaseEntry2*>(m_w->Main->OpenManager(code));
        QVERIFY(m);
        m->MainDataSet()->First();
        QPushButton* add = m->findChild<QPushButton*>(QStringLiteral("btnAddMember"));
        QVERIFY(add);
        reveal(add);
        activate(nullptr);
        db().ExecQuery(QStringLiteral("DELETE FROM %1 WHERE MEMBERID = ?").arg(table), {m_keith});
        const int before = db().ScalarQuery(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<TLookupBox*>(QApplication::focusWidget()));
        for (const QChar c : typed)
            QTest::keyClicks(QApplication::focusWidget(), QString(c), {}, 20);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        m->PostPending();
        QTRY_COMPARE(db().ScalarQuery(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(),
                     before + 1);
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT count(*) FROM %1 WHERE MEMBERID = ?").arg(table),
                                  {m_keith})
                     .toInt(),
                 1);
        QVERIFY2(watcher.Texts.isEmpty(), qPrintable(watcher.Texts.join(QLatin1Char('|'))));
        m->close();
        QTRY_VERIFY(!m_w->Main->Manager(code));
    }

    // Every box of every dialog of the Reports menu: what is typed is what the dialog reads, or
    // the dialog refuses it with a message.
    void reportDialogs() {
        m_faults.clear();
        QMenu* reports = m_w->Main->findChild<QMenu*>(QStringLiteral("miReports"));
        QVERIFY(reports);
        QList<QAction*> commands;
        for (QAction* a : reports->actions()) {
            if (a->menu())
                commands << a->menu()->actions();
            else
                commands << a;
        }
        int dialogs = 0, boxes = 0;
        for (QAction* command : std::as_const(commands)) {
            if (command->isSeparator() || !command->isEnabled())
                continue;
            qvtest::TModalWatcher watcher(QMessageBox::Ok);
            QDialog* handled = nullptr;
            watcher.OnDialog = [&](QDialog* d) {
                if (d == handled)
                    return d->reject();
                handled = d;
                ++dialogs;
                for (QWidget* w : d->findChildren<QWidget*>()) {
                    TValueEditor* editor = TValueEditor::Of(w);
                    auto* line = qobject_cast<QLineEdit*>(w);
                    if (!editor || !w->isVisible() || !w->isEnabled() || (line && line->isReadOnly()))
                        continue;
                    std::optional<TKind> kind;
                    if (qobject_cast<TDateBox*>(w))
                        kind = TKind::Date;
                    else if (qobject_cast<TTimeBox*>(w))
                        kind = TKind::Time;
                    else if (qobject_cast<TMoneyBox*>(w))
                        kind = TKind::Money;
                    else if (auto* lookup = qobject_cast<TLookupBox*>(w);
                             lookup && lookup->List() && lookup->List()->Source())
                        kind = lookup->List()->Source()->TableName() == QLatin1String("QVPeople")
                                   ? TKind::Person
                                   : TKind::Lookup;
                    if (!kind)
                        continue;
                    ++boxes;
                    auto* lookup = qobject_cast<TLookupBox*>(w);
                    for (const TInput& in : inputsFor(*kind, 0, false, lookup ? lookup->List() : nullptr)) {
                        if (in.Typed.isEmpty())
                            continue;
                        w->setFocus(Qt::TabFocusReason);
                        if (line) {
                            line->selectAll();
                            QTest::keyClick(line, Qt::Key_Delete);
                        }
                        QTest::keyClicks(w, in.Typed, {}, 2);
                        const QString where =
                            QStringLiteral("%1: %2 (%3) typed '%4'")
                                .arg(d->windowTitle(), w->objectName(), kindName(*kind), in.Typed);
                        try {
                            const QVariant read = editor->Value();
                            if (in.Refused)
                                m_faults
                                    << where +
                                           QStringLiteral(": read as '%1', not refused").arg(read.toString());
                            else if (*kind == TKind::Money
                                         ? read.value<TCurrency>() !=
                                               TUserValues().ParseMoney(in.Expected.toString())
                                         : read != in.Expected)
                                m_faults << where + QStringLiteral(": read as '%1', expected '%2'")
                                                        .arg(read.toString(), in.Expected.toString());
                        } catch (const EQvError& e) {
                            if (!in.Refused)
                                m_faults << where + QStringLiteral(": refused: ") + e.Message();
                            else if (!e.Message().contains(in.Typed))
                                m_faults << where + QStringLiteral(": the message does not name it: ") +
                                                e.Message();
                        }
                        line ? line->clear() : void();
                    }
                }
                d->reject();
            };
            command->trigger();
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        qInfo("%d dialogs, %d boxes typed into", dialogs, boxes);
        QVERIFY(dialogs >= 5 && boxes >= 5);
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QLatin1Char('\n'))));
    }
};

QV_TEST_MAIN(TestTypingEverywhere)
#include "tst_typingeverywhere.moc"
