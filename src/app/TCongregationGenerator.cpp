/*
 * Fills an empty dataset with an invented congregation, inside one transaction. Generate makes the
 * checks, sets up a TState and hands it to one step after another; each step uses what earlier
 * ones left there, such as status codes, fund ids, people, givers and pastors, so the order of the
 * steps matters. Smaller tables are written through table objects, the bulky ones through
 * TBulkInsert. Random choices come from the one seeded generator in TState, so adding or moving a
 * draw changes the data made after it.
 */
#include "app/TCongregationGenerator.h"

#include "care/model/TdmVisits.h"
#include "contributions/model/TdmContributions.h"
#include "core/model/EQvError.h"
#include "core/model/TBulkInsert.h"
#include "core/model/TDatabase.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TdmDatabase.h"
#include "equipping/model/TdmEquip.h"
#include "groups/model/TdmActivities.h"
#include "groups/model/TdmCells.h"
#include "library/model/TdmLibrary.h"
#include "meetings/model/TdmMeetings.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"

#include "core/model/TQuery.h"
#include <QDateTime>
#include <QFileInfo>
#include <QPair>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Made-up names and places; any likeness to real people is chance.
const char* const lastNames[] = {
    "Ashby",     "Bramwell",  "Caldwell",   "Dunmore",   "Elsworth",  "Fairbairn",  "Garrow",    "Halloway",
    "Ingleby",   "Jessop",    "Kettering",  "Lindqvist", "Marlowe",   "Netherby",   "Oakhurst",  "Pendry",
    "Quarrie",   "Rowntree",  "Selwyn",     "Thackery",  "Underhill", "Vantreight", "Whitlock",  "Yardley",
    "Abernath",  "Birchall",  "Colquitt",   "Darnell",   "Eversley",  "Fenwright",  "Glenister", "Hartigan",
    "Ivesdale",  "Kimbrell",  "Larkin",     "Mayhew",    "Norcott",   "Ormerod",    "Pellow",    "Radley",
    "Stanbury",  "Treloar",   "Umfreville", "Verity",    "Wakeling",  "Ainsley",    "Brockett",  "Carrow",
    "Dexter",    "Emberly",   "Farrant",    "Gosling",   "Hebden",    "Jolliffe",   "Keeble",    "Lovell",
    "Mercer",    "Nutley",    "Oldroyd",    "Prowse",    "Redfern",   "Sowerby",    "Tilley",    "Upcott",
    "Venning",   "Wetherall", "Yelland",    "Allard",    "Bellamy",   "Cheswick",   "Delacey",   "Eastcott",
    "Foxley",    "Grainger",  "Hollis",     "Inchcape",  "Jardine",   "Kelsall",    "Lusby",     "Moberly",
    "Nettleton", "Orchard",   "Penhale",    "Ravenhill", "Shillitoe", "Tregear",    "Uttley",    "Vosper",
    "Wren",      "Yeo",       "Amory",      "Blakey",    "Cordingly", "Dimmock",    "Elphick",   "Frogley",
    "Gedling",   "Hambley",   "Ibbotson",   "Kerslake",  "Lanyon",    "Midwinter",  "Nance",     "Oxley",
    "Pascoe",    "Rudd",      "Snell",      "Toms",      "Vigus",     "Waddell",    "Youlden",   "Arkwright",
    "Bolitho",   "Chenoweth", "Dingle",     "Eustice",   "Fradd"};
const char* const maleNames[] = {
    "Aaron",  "Adrian", "Alan",   "Ben",    "Caleb",   "Colin",  "Daniel", "David",  "Edwin",   "Elias",
    "Felix",  "Frank",  "Gavin",  "George", "Harold",  "Henry",  "Isaac",  "Jacob",  "James",   "Joel",
    "Jonah",  "Keith",  "Lewis",  "Luke",   "Mark",    "Martin", "Nathan", "Neil",   "Oliver",  "Owen",
    "Paul",   "Peter",  "Philip", "Ralph",  "Robert",  "Samuel", "Simon",  "Thomas", "Timothy", "Victor",
    "Walter", "Wesley", "Andrew", "Caspar", "Dominic", "Ethan",  "Gideon", "Hugh",   "Ivor",    "Jasper",
    "Lionel", "Miles",  "Noel",   "Rupert", "Silas"};
const char* const femaleNames[] = {
    "Abigail", "Alice",   "Amelia",  "Anna",    "Beatrice", "Bethany",   "Carol",  "Clara",
    "Deborah", "Dorothy", "Eleanor", "Esther",  "Fiona",    "Grace",     "Hannah", "Helen",
    "Irene",   "Joanna",  "Judith",  "Julia",   "Karen",    "Laura",     "Lydia",  "Margaret",
    "Martha",  "Miriam",  "Naomi",   "Olive",   "Phoebe",   "Priscilla", "Rachel", "Rebecca",
    "Ruth",    "Sarah",   "Susanna", "Tabitha", "Ursula",   "Vera",      "Wendy",  "Yvonne",
    "Agnes",   "Bridget", "Cecily",  "Delia",   "Edith",    "Flora",     "Gwen",   "Hazel",
    "Ivy",     "Leah",    "Mabel",   "Nora",    "Opal",     "Rosalind",  "Tessa"};
const char* const streets[] = {
    "Maple",     "Cedar",    "Willow",     "Orchard",     "Mill",      "Church",    "Harbor",    "Lantern",
    "Quarry",    "Meadow",   "Foundry",    "Sparrow",     "Thistle",   "Kestrel",   "Bramble",   "Juniper",
    "Ferncliff", "Larkspur", "Copperleaf", "Wheelwright", "Stonegate", "Brookside", "Ridgeview", "Hollyhock"};
const char* const streetKinds[] = {"Street", "Avenue", "Road", "Lane", "Drive", "Court", "Way", "Close"};
struct TCity {
    const char* Name;
    const char* State;
    // The lowest code of the city. makePeople adds 0 to 14, and the bases lie at least 15 apart so
    // that cities do not share codes: 40110 gives 40110 to 40124, and the next city starts at
    // 40125.
    int Zip;
};
const TCity cities[] = {{"Alderbrook", "Northvale", 40110},   {"Bellmoor", "Northvale", 40125},
                        {"Cedar Hollow", "Northvale", 40140}, {"Dunmere", "Eastmarch", 41210},
                        {"Elmstead", "Eastmarch", 41230},     {"Fenwick Cross", "Eastmarch", 41255},
                        {"Glenharrow", "Southdale", 42310},   {"Hazelford", "Southdale", 42335}};
const char* const occupations[] = {"Teacher",   "Nurse",      "Engineer",      "Accountant", "Electrician",
                                   "Farmer",    "Pharmacist", "Mechanic",      "Librarian",  "Chef",
                                   "Designer",  "Carpenter",  "Sales Manager", "Retired",    "Homemaker",
                                   "Physician", "Plumber",    "Clerk"};
const char* const employers[] = {"Alderbrook Schools",  "Riverside Hospital", "Northvale Power",
                                 "Copperleaf Foods",    "Harbor Freight Co.", "Self-employed",
                                 "County Offices",      "Kestrel Logistics",  "Lantern Bakery",
                                 "Stonegate Insurance", "Meadow Farms",       "Brookside Clinic"};
// The .example ending is reserved for such uses, so the generated e-mail addresses cannot belong
// to a real mailbox.
const char* const domains[] = {"mail.example", "inbox.example", "post.example", "letterbox.example"};
const char* const visitorNotes[] = {"Came with friends", "Invited by a neighbour",      "Found us online",
                                    "New to the area",   "Attended the harvest supper", "Visited at Easter"};
const char* const personNotes[] = {"Prefers to be contacted by e-mail.", "Sings in the choir.",
                                   "Helps with the food pantry on Saturdays.",
                                   "Moved here from out of state.", "Allergic to nuts - note for suppers."};
const char* const cellTypes[] = {"Bible Study", "Fellowship", "Prayer", "Youth", "Men", "Women"};
// The blank first entry lets a Qt day number index the list directly: 1 is Monday and 7 is Sunday.
const char* const weekDays[] = {"",         "Monday", "Tuesday",  "Wednesday",
                                "Thursday", "Friday", "Saturday", "Sunday"};
const char* const cellNotes[] = {"Shared a meal together.", "Prayed for the sick.", "Started a new study.",
                                 "Welcomed a guest.", "Planned a service project."};
// Meeting is the schedule as free text on the activity, while MeetingName becomes the description
// of each meeting held. The meeting dates are not worked out from the schedule text.
struct TActivityInfo {
    const char* Name;
    const char* Category;
    const char* Meeting;
    const char* MeetingName;
};
// Taken from the top, as many as the plan asks for: the sample plan uses the first ten, down to
// Men's Breakfast, and the large one uses the 24 entries. Reordering the list changes which
// activities the sample gets.
const TActivityInfo activities[] = {
    {"Adult Choir", "Music", "Thursdays 7:30 pm", "Choir Rehearsal"},
    {"Ushers", "Worship", "Sundays before service", "Ushers Briefing"},
    {"Greeters", "Worship", "Sundays 9:30 am", "Greeters Meeting"},
    {"Youth Ministry", "Youth", "Fridays 7:00 pm", "Youth Night"},
    {"Children's Church", "Children", "Sundays 10:30 am", "Children's Church"},
    {"Food Pantry", "Outreach", "Saturdays 9:00 am", "Pantry Shift"},
    {"Prayer Team", "Care", "Wednesdays 6:30 pm", "Prayer Meeting"},
    {"Worship Band", "Music", "Thursdays 6:00 pm", "Band Practice"},
    {"Hospitality", "Fellowship", "Monthly", "Hospitality Planning"},
    {"Men's Breakfast", "Fellowship", "First Saturday 8:00 am", "Men's Breakfast"},
    {"Women's Circle", "Fellowship", "Tuesdays 10:00 am", "Women's Circle"},
    {"Sunday School Teachers", "Education", "Quarterly", "Teachers Meeting"},
    {"Missions Committee", "Outreach", "Second Monday", "Missions Committee"},
    {"Building Committee", "Administration", "Monthly", "Building Committee"},
    {"Sound and Media", "Worship", "Sundays 8:30 am", "Media Team Meeting"},
    {"Visitation Team", "Care", "Tuesdays 2:00 pm", "Visitation Planning"},
    {"Senior Saints", "Fellowship", "Third Thursday", "Senior Lunch"},
    {"College and Career", "Youth", "Sundays 6:00 pm", "College Fellowship"},
    {"Handbell Choir", "Music", "Mondays 7:00 pm", "Handbell Rehearsal"},
    {"Nursery Workers", "Children", "Sundays", "Nursery Training"},
    {"Elders", "Administration", "First Tuesday", "Elders Meeting"},
    {"Deacons", "Care", "Second Tuesday", "Deacons Meeting"},
    {"Vacation Bible School", "Children", "Summer", "VBS Planning"},
    {"Community Garden", "Outreach", "Saturdays 8:00 am", "Garden Workday"}};
const char* const attendNotes[] = {"Arrived late", "Brought a friend", "Left early",
                                   "First time back after surgery", "Led the opening prayer"};
// makeVisits tests positions 1, 2 and 4 to choose a fitting place and length, so an entry moved or
// inserted here needs those numbers changed too.
const char* const visitTypes[] = {"Home Visit",  "Hospital Visit", "Phone Call",
                                  "Counselling", "Office Visit",   "Letter"};
const char* const visitLocations[] = {"Home", "Hospital", "Church Office", "Care Home", "Telephone"};
const char* const visitSubjects[] = {
    "New baby", "Recovering from surgery", "Bereavement",       "Welcome visit",  "Marriage support",
    "Job loss", "Membership class",        "Birthday greeting", "Prayer request", "Moving house"};
const char* const visitNotes[] = {"Talked for a long while and prayed together.",
                                  "Family is doing well; asked for a meal rota.",
                                  "Would like a follow-up call next month.", "Left a card and a small gift.",
                                  "Asked about joining a small group."};
struct TEquipInfo {
    const char* Name;
    const char* Location;
    int CostDollars;
    // The titles in order, closed by a null pointer at which makeEquipping stops. With eight
    // places there is room for seven titles at most, which Leadership Training uses up.
    const char* Sessions[8];
};
const TEquipInfo equipEvents[] = {
    {"Foundations of Faith",
     "Fellowship Hall",
     0,
     {"Who Is God", "The Bible", "Prayer", "Grace", "The Church", "Serving", nullptr}},
    {"Marriage Preparation",
     "Room 12",
     40,
     {"Communication", "Conflict", "Money", "Family", "Faith at Home", nullptr}},
    {"Financial Stewardship", "Fellowship Hall", 15, {"Budgeting", "Debt", "Saving", "Giving", nullptr}},
    {"Leadership Training",
     "Conference Room",
     25,
     {"Calling", "Character", "Teams", "Vision", "Coaching", "Planning", "Review", nullptr}},
    {"Newcomers Class", "Room 3", 0, {"Our Story", "What We Believe", "Getting Involved", nullptr}},
    {"Spiritual Gifts",
     "Room 12",
     10,
     {"Gifts Overview", "Discovering Gifts", "Using Gifts", "Next Steps", nullptr}},
    {"Parenting Teens",
     "Youth Room",
     20,
     {"Listening", "Boundaries", "Screens", "Faith Questions", "Launching", nullptr}},
    {"Grief Share", "Chapel", 0, {"Loss", "Lament", "Hope", "Remembering", "Moving Forward", nullptr}}};
// Repeated entries act as weights, since each position is equally likely to be picked: four of the
// six make a participant.
const char* const equipRoles[] = {"Participant", "Participant", "Participant",
                                  "Participant", "Helper",      "Host"};
const char* const titleWords[] = {"Quiet", "Harbor",  "Light",    "Journey", "Garden",   "Morning",
                                  "River", "Promise", "Shepherd", "Lantern", "Mountain", "Table",
                                  "Bread", "Seasons", "Compass",  "Well"};
const char* const titleForms[] = {"The %1 %2",        "%1 and %2", "A %1 for the %2",
                                  "Beyond the %1 %2", "%1 of %2",  "Walking the %1 %2"};
const char* const publishers[] = {"Kestrel Press",      "Lantern House",        "Millbrook Books",
                                  "Harbor Light Media", "Stonegate Publishing", "Orchard Street"};
const char* const libraryCategories[] = {"Bible Study", "Biography", "Children", "Devotional",
                                         "Family",      "Fiction",   "History",  "Theology"};
// Four of the eight entries are books, so about half of the library gets a book number.
const char* const libraryMedia[] = {"Book", "Book", "Book", "Book", "Audio CD", "DVD", "Magazine", "E-book"};
struct TFundInfo {
    const char* Number;
    const char* Name;
    bool Active;
    bool TaxDeductible;
    int Share; // per thousand gifts
    const char* Notes;
};
// The shares add up to 1000. General Fund has to stay first, because makeGifts treats index 0 as
// the ordinary weekly gift and uses it in place of a closed fund. The order is also the order of
// TState::FundIds.
const TFundInfo funds[] = {
    {"100", "General Fund", true, true, 740, "Tithes and offerings for the budget."},
    {"200", "Building Fund", true, true, 100, "Roof and parking lot."},
    {"300", "Missions", true, true, 80, "Support of missionaries and partners."},
    {"400", "Benevolence", true, true, 40, "Help for families in need."},
    {"500", "Youth Ministry", true, true, 30, "Camps and retreats."},
    {"600", "Capital Campaign", false, true, 10, "Closed when the hall was finished."}};

// Takes the array by reference, so passing a plain pointer fails to compile instead of giving a
// wrong length.
template <typename T, size_t N> constexpr int count(const T (&)[N]) {
    return static_cast<int>(N);
}

QString text(const char* s) {
    return QString::fromUtf8(s);
}

// The amounts for one size of congregation. planFor fills the structure by position, so a field
// added, removed or moved here must be changed in both of its value lists as well. The Min and Max
// pairs are drawn with both ends included.
struct TPlan {
    int Households;
    int People;
    int SmallGroups;
    int GroupWeeks; // weeks of small-group meetings kept
    int Activities;
    int ActivityMembersMin, ActivityMembersMax;
    int ActivityMeetings; // every other week
    int Visits;
    int EquipEvents;
    int EquipEnrolMin, EquipEnrolMax;
    int LibraryItems;
    int GiftYears;
    qint64 PostedGifts;
    int UnpostedGifts;
};

TPlan planFor(TCongregationGenerator::TSize size) {
    if (size == TCongregationGenerator::TSize::Large)
        return {20000, 50000, 1400, 13, 24, 150, 600, 13, 6000, 32, 20, 60, 2500, 5, 1000000, 400};
    // The sample works out at 400 / 150, about 2.7 people a household, and 9000 gifts over 3 * 52
    // = 156 Sundays, about 58 each. There must be at least as many people as households, or the
    // size clamp in makePeople gets a lower bound above its upper one.
    return {150, 400, 12, 26, 10, 6, 20, 13, 80, 4, 8, 20, 120, 3, 9000, 40};
}

// A checksum-valid 13-digit book number.
QString isbn(QRandomGenerator& rng) {
    QString digits = QStringLiteral("978");
    for (int i = 0; i < 9; ++i)
        digits += QChar(u'0' + rng.bounded(10));
    // The twelve digits are weighted 1, 3, 1, 3 and so on from the left, as the 13-digit book
    // number standard asks.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    // The last digit brings the weighted sum up to a multiple of ten. For 978000000000 the sum is
    // 9 + 21 + 8 = 38, so the digit is 10 - 8 = 2. The outer remainder turns the 10 that a sum
    // such as 40 would give into 0.
    digits += QChar(u'0' + (10 - sum % 10) % 10);
    return digits;
}

} // namespace

// What one run has made so far, kept for the tables that refer to it.
struct TCongregationGenerator::TState {
    TOptions Options;
    TPlan Plan;
    QRandomGenerator Rng;
    // Borrowed from the people module for the length of the run; Generate sets it before the first
    // step.
    TDatabase* Db = nullptr;
    QDate Today;
    QDate LastSunday;
    QDateTime Now;
    int UserId = 0;
    int MemberCode = 0, AttenderCode = 0, VisitorCode = 0;
    // Keys of the funds as the database gave them, in the order of the funds array, so one index
    // serves for both.
    QVector<int> FundIds;

    struct TPerson {
        int Id = 0;
        int Household = 0; // index into Households
        QString First, Last;
        bool Male = false;
        QDate Birth;
        int StatusId = 0;
        // Set for people whose household has the visitor status; makeActivities draws its guests
        // from them.
        bool Visitor = false;
    };
    struct THousehold {
        int Id = 0;
        int HeadId = 0;
        int Envelope = 0; // 0: gives no envelope
        // The usual weekly gift in currency units of a ten-thousandth of a dollar, so 250000 is 25
        // dollars.
        qint64 WeeklyUnits = 0;
        // The chance that a gift drawn for this household is kept, from 0.3 to just under 1 for
        // givers. Households without an envelope stay at 0 and are not drawn.
        double Regularity = 0;
    };
    std::vector<TPerson> People;
    std::vector<THousehold> Households;
    // Ids of the people who lead visits and teach events. makePeople leaves at least one, which
    // later steps rely on when they take a remainder by its size.
    QVector<int> Pastors;
    TResult Result;

    // The plan is derived from the size and the generator is started from the seed; the database,
    // the dates and the user are filled in by Generate afterwards.
    TState(const TOptions& o) : Options(o), Plan(planFor(o.Size)), Rng(o.Seed) {}

    // Both ends can come up: Between(1, 6) adds 0 to 5 to 1. The high end must not be below the
    // low one.
    int Between(int low, int high) { return low + static_cast<int>(Rng.bounded(high - low + 1)); }
    bool Chance(double p) { return Rng.generateDouble() < p; }
    // Every position has the same chance, so a list can favour a value by repeating it.
    template <typename T, size_t N> const T& Pick(const T (&list)[N]) { return list[Rng.bounded(int(N))]; }
    // Needs people to have been made already. The reference points into the vector and holds only
    // while nobody is added to it.
    const TPerson& AnyPerson() { return People[Rng.bounded(int(People.size()))]; }
    // The same day of the week on or before the day.
    static QDate OnOrBefore(const QDate& day, int dayOfWeek) {
        // Qt counts Monday as 1 and Sunday as 7. From a Wednesday back to Sunday this gives (3 - 7
        // + 7) % 7 = 3 days; a Sunday gives 0 and stays where it is. Adding 7 keeps the remainder
        // from going negative.
        return day.addDays(-((day.dayOfWeek() - dayOfWeek + 7) % 7));
    }
};

TCongregationGenerator::TCongregationGenerator(TQVDataset& dataset, TQVGlobals& globals)
    : m_dataset(dataset), m_g(globals) {}

// Ignores case and surrounding blanks. For an unknown word it returns false and leaves size as the
// caller had it.
bool TCongregationGenerator::ParseSize(const QString& text, TSize& size) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("sample"))
        size = TSize::Sample;
    else if (t == QLatin1String("large"))
        size = TSize::Large;
    else
        return false;
    return true;
}

bool TCongregationGenerator::FolderHoldsPeople(const QString& folder) {
    if (!TdmDatabase::FolderHoldsData(folder))
        return false;
    // Any failure to look counts as holding data, so nothing is ever written over.
    try {
        // Reads the count straight from the database file, so no dataset has to be opened to ask
        // the question.
        const QVector<QStringList> rows = TDatabase::ReadFile(
            TdmDatabase::DatabaseFileName(folder), QStringLiteral("SELECT count(*) FROM QVPeople"));
        // An answer without rows is treated like a failure to look, as holding people.
        return rows.isEmpty() || rows.first().value(0).toLongLong() > 0;
    } catch (const EQvError&) {
        return true;
    }
}

// Checks everything it needs before the first write and throws EQvError when something is missing.
// The result carries the gift totals gathered by makeGifts and the row count of each table.
TCongregationGenerator::TResult TCongregationGenerator::Generate(const TOptions& options,
                                                                 const TProgress& progress) {
    auto* people = m_dataset.Find<TdmPeople>();
    if (!people)
        throw EQvError(QStringLiteral("No dataset is open."));
    // Testing the modules here lets the steps use the pointers from Find without a check of their
    // own, and stops an incomplete dataset before anything is written. TdmPeople has already been
    // tested above.
    for (const char* module : {"TdmCodes", "TdmCells", "TdmVisits", "TdmActivities", "TdmMeetings",
                               "TdmContributions", "TdmLibrary", "TdmEquip"})
        if (!m_dataset.Module(QLatin1String(module)))
            throw EQvError(QStringLiteral("The dataset has no module %1.").arg(QLatin1String(module)));
    TDatabase& db = people->Database();
    if (db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople")).toLongLong() > 0)
        throw EQvError(QStringLiteral("The dataset already holds people; a congregation is only generated "
                                      "into an empty dataset."));

    TState s(options);
    s.Db = &db;
    // A date given in the options fixes the day that the generated dates count back from. The
    // change stamps still take the real clock through Now.
    s.Today = options.Today.isValid() ? options.Today : QDate::currentDate();
    s.LastSunday = TState::OnOrBefore(s.Today, Qt::Sunday);
    s.Now = QDateTime::currentDateTime();
    // Rows are stamped with the user logged in, or with the first administrator when a tool
    // fills the dataset before anybody logged in.
    s.UserId = m_g.CurrentUserId;
    if (s.UserId == 0)
        s.UserId =
            db.ScalarQuery(QStringLiteral("SELECT USERID FROM QVUsers ORDER BY ADMIN DESC, USERID LIMIT 1"))
                .toInt();
    // Kept so that both ways out, the normal one and the handler, put the caller's user back.
    const int savedUser = m_g.CurrentUserId;
    m_g.CurrentUserId = s.UserId; // what the table objects' rules stamp with

    // The callback is optional, so it is tested before each report.
    auto step = [&](const char* what) {
        if (progress)
            progress(QLatin1String(what));
    };
    try {
        // The transaction lives inside the try block. When a step throws, Commit is skipped and tx
        // is already destroyed before the handler runs.
        TTransaction tx(db);
        step("Codes and funds");
        makeCodesAndFunds(s);
        step("Households and people");
        makePeople(s);
        step("Small groups");
        makeSmallGroups(s);
        step("Activities and meetings");
        makeActivities(s);
        step("Pastoral visits");
        makeVisits(s);
        step("Equipping events");
        makeEquipping(s);
        step("Library");
        makeLibrary(s);
        step("Gifts");
        makeGifts(s);
        step("Saving");
        tx.Commit();
    } catch (...) {
        // The user is restored before the exception goes on unchanged to the caller.
        m_g.CurrentUserId = savedUser;
        throw;
    }
    m_g.CurrentUserId = savedUser;
    db.RefreshStatistics();

    // Counts whole tables, so rows the dataset started with, such as the three status codes, are
    // included, and tables the generator does not touch are listed too.
    for (const QString& table : db.TableNames())
        s.Result.Rows[table] =
            db.ScalarQuery(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
    return s.Result;
}

// Adds one status and the funds, and records the keys that the people and gift steps store in
// their rows.
void TCongregationGenerator::makeCodesAndFunds(TState& s) {
    auto* codesModule = m_dataset.Find<TdmCodes>();
    auto* contributions = m_dataset.Find<TdmContributions>();
    // A fourth status beside the three every dataset starts with.
    auto codes = codesModule->NewCodesTable();
    codes->Open();
    codes->Insert();
    (*codes)[QStringLiteral("DESCR")].SetValue(QStringLiteral("Inactive"));
    codes->Post();
    // The ids are looked up by description because their numbers are not assumed. The comparison
    // is exact, so a renamed or differently capitalised status is not found.
    for (codes->First(); !codes->Eof(); codes->Next()) {
        const QString d = (*codes)[QStringLiteral("DESCR")].AsString();
        const int id = (*codes)[QStringLiteral("CODEID")].AsInteger();
        if (d == QLatin1String("Member"))
            s.MemberCode = id;
        else if (d == QLatin1String("Attender"))
            s.AttenderCode = id;
        else if (d == QLatin1String("Visitor"))
            s.VisitorCode = id;
    }
    // Zero means not found. Stopping here keeps people from being written with a status that does
    // not exist.
    if (!s.MemberCode || !s.AttenderCode || !s.VisitorCode)
        throw EQvError(QStringLiteral("The status codes Member, Attender and Visitor are missing."));

    auto fundTable = contributions->NewFundsTable();
    fundTable->Open();
    for (const TFundInfo& f : funds) {
        fundTable->Insert();
        (*fundTable)[QStringLiteral("FUNDNO")].SetValue(text(f.Number));
        (*fundTable)[QStringLiteral("DESCR")].SetValue(text(f.Name));
        (*fundTable)[QStringLiteral("ACTIVE")].SetValue(f.Active);
        (*fundTable)[QStringLiteral("TAXDEDUCT")].SetValue(f.TaxDeductible);
        (*fundTable)[QStringLiteral("NOTES")].SetValue(text(f.Notes));
        fundTable->Post();
        // Read after Post, from the row just saved, and appended in step with the funds array.
        s.FundIds << (*fundTable)[QStringLiteral("FUNDID")].AsInteger();
    }
}

// Makes one household per round: its size, status and giving, then the family in memory, then the
// household row, and last the person rows that carry its id. The family comes before the household
// row because the names and the salutation are taken from the head and the spouse.
void TCongregationGenerator::makePeople(TState& s) {
    const QString prefix = m_g.Settings.MailingPrefix;
    TBulkInsert houses(*s.Db, QLatin1String(TdmPeople::HouseholdTableName),
                       {"LASTNAME", "FIRSTNAME", "FULLNAME", "MAILNAME", "SALUTATION", "ADDRESS1", "ADDRESS2",
                        "CITY", "STATE", "ZIP", "COUNTRY", "HOMEPHONE"});
    // Values are matched to columns by position. The list passed to members.Add below has to keep
    // the same 32 places, and a value left out shifts those after it.
    TBulkInsert members(*s.Db, QLatin1String(TdmPeople::PeopleTableName),
                        {"LASTNAME",   "MIDDLE",     "FIRSTNAME",   "FULLNAME",   "TITLE",     "PREFERRED",
                         "FAMILYID",   "RELATION",   "STATUSID",    "GENDER",     "MARITAL",   "EMAIL",
                         "OCCUPATION", "EMPLOYER",   "WORKPHONE",   "CELLPHONE",  "BIRTHDATE", "MARRIED",
                         "FIRSTVISIT", "MEMBERSHIP", "ENVELOPE",    "TAGGED",     "VISITOR",   "CHILD",
                         "CHANGED",    "CHANGEDBY",  "DIRECTORDER", "VISITNOTES", "ADDED",     "ADDEDBY",
                         "NOTES",      "USER1"});
    const TPlan& plan = s.Plan;
    // Raised before use, so the first giving household gets envelope 1001 and each later one the
    // next number.
    int envelope = 1000;
    int peopleLeft = plan.People;
    // The last part is padded to four digits, so 42 becomes 0042.
    auto phone = [&s]() {
        return QStringLiteral("(555) %1-%2")
            .arg(s.Between(200, 989))
            .arg(s.Between(0, 9999), 4, 10, QLatin1Char('0'));
    };
    // Years completed by today. The day is capped at 28 so that a birthday on 29 February gives a
    // valid date in other years; someone born on the 31st therefore counts as a year older from
    // the 28th.
    auto age = [&s](const QDate& birth) {
        int years = s.Today.year() - birth.year();
        if (QDate(s.Today.year(), birth.month(), std::min(birth.day(), 28)) > s.Today)
            --years;
        return years;
    };

    for (int h = 0; h < plan.Households; ++h) {
        const int housesLeft = plan.Households - h;
        // Household sizes 1 to 6, steered so that the people come out at the planned count.
        static const int sizes[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5, 6};
        int size = s.Pick(sizes);
        // The average that the remaining households must have. If the drawn size would move it by
        // more than 0.15, the size is changed by one. With 13 people for 5 households the average
        // is 2.6; drawing 6 would leave 7 / 4 = 1.75, so 5 is used. While many households remain,
        // a single draw hardly moves the average.
        const double average = double(peopleLeft) / housesLeft;
        if (housesLeft > 1 && double(peopleLeft - size) / (housesLeft - 1) > average + 0.15)
            ++size;
        if (housesLeft > 1 && double(peopleLeft - size) / (housesLeft - 1) < average - 0.15)
            --size;
        // The upper bound leaves one person for each later household, the lower bound leaves no
        // more than eight for each. With 5 people for 3 households the size may be 1 to 3. The
        // upper bound also keeps the people left at or above the households left, which the next
        // round's clamp needs.
        size =
            std::clamp(size, std::max(1, peopleLeft - 8 * (housesLeft - 1)), peopleLeft - (housesLeft - 1));
        if (housesLeft == 1)
            size = peopleLeft;
        peopleLeft -= size;

        const QString last = text(s.Pick(lastNames));
        const bool couple = size >= 2 && s.Chance(0.85);
        const bool headMale = couple ? s.Chance(0.8) : s.Chance(0.4);
        const int headAge = size == 1 ? s.Between(20, 88) : s.Between(26, 70);
        // One status for the whole household: 55 percent members, 0.45 * 0.65 or about 29 percent
        // attenders, and the remaining 16 percent or so visitors.
        const int status = s.Chance(0.55) ? s.MemberCode : (s.Chance(0.65) ? s.AttenderCode : s.VisitorCode);
        const bool visitor = status == s.VisitorCode;

        TState::THousehold house;
        // Visitors get no envelope. Of the other households four in five do.
        const bool gives = !visitor && s.Chance(0.8);
        if (gives) {
            house.Envelope = ++envelope;
            static const int dollars[] = {10, 15, 20,  20,  25,  25,  30,  40,  50, 50,
                                          60, 75, 100, 100, 120, 150, 200, 250, 400};
            // Turns dollars into currency units, 10000 to the dollar. The repeated amounts in the
            // list come up more often.
            house.WeeklyUnits = qint64(s.Pick(dollars)) * 10000;
            house.Regularity = 0.3 + 0.7 * s.Rng.generateDouble();
        }

        // The members first, so that the household can be named after its head.
        struct TMember {
            QString First, Middle, Title, Relation, Marital;
            bool Male;
            QDate Birth;
            int Order;
        };
        QVector<TMember> family;
        auto makeMember = [&](bool male, int years, const QString& relation, int order) {
            TMember m;
            m.Male = male;
            m.First = text(male ? s.Pick(maleNames) : s.Pick(femaleNames));
            m.Middle =
                s.Chance(0.6) ? QString(QChar(u'A' + s.Rng.bounded(26))) + QLatin1Char('.') : QString();
            // A year is taken as 365 days, so leap days can make the calendar age one lower than
            // asked: 60 * 365 days back falls about two weeks after the 60th birthday was due.
            // That is why the code below works out the age again from Birth.
            m.Birth = s.Today.addDays(-(years * 365 + s.Between(0, 364)));
            m.Relation = relation;
            m.Order = order;
            return m;
        };
        family << makeMember(headMale, headAge, QStringLiteral("Head"), 1);
        if (couple)
            family << makeMember(!headMale, std::max(20, headAge + s.Between(-6, 4)),
                                 QStringLiteral("Spouse"), 2);
        int order = family.size() + 1;
        // Children are at least 20 years younger than the head, give or take the leap days, and
        // start from 24 at most. A head of 50 gives min(30, 24) less 0 to 16, so 8 to 24; a head
        // of 26 gives 6 less up to 16, cut off at 0.
        while (family.size() < size) {
            // Only the last place of a household of four or more can go to a parent, and only with
            // a head over 45, who is then 22 to 30 years younger than that parent.
            if (size >= 4 && family.size() == size - 1 && headAge > 45 && s.Chance(0.15))
                family << makeMember(s.Chance(0.35), headAge + s.Between(22, 30), QStringLiteral("Parent"),
                                     order++);
            else
                family << makeMember(s.Chance(0.5),
                                     std::max(0, std::min(headAge - 20, 24) - s.Between(0, 16)),
                                     QStringLiteral("Child"), order++);
        }
        QDate married = couple ? family[0].Birth.addYears(s.Between(21, 30)) : QDate();
        // A young head can draw a wedding day still to come, for example 30 years after birth at
        // the age of 26. Such a day is replaced by one 30 to 700 days ago.
        if (married.isValid() && married >= s.Today)
            married = s.Today.addDays(-s.Between(30, 700));
        for (TMember& m : family) {
            const int years = age(m.Birth);
            // A child of 18 or more does not match here and falls through to the last branch,
            // where it gets a marital status and a title like other single adults.
            if (m.Relation == QLatin1String("Child") && years < 18) {
                m.Marital = QStringLiteral("Single");
                m.Title = m.Male && years < 13 ? QStringLiteral("Master") : QString();
            } else if (couple && m.Order <= 2) {
                m.Marital = QStringLiteral("Married");
                m.Title = m.Male ? QStringLiteral("Mr.") : QStringLiteral("Mrs.");
            } else {
                static const char* const others[] = {"Single", "Single", "Divorced", "Widowed", "Engaged"};
                // Outside a couple, anyone over 70 is widowed; younger ones draw from the list,
                // where Single has two of the five places.
                m.Marital = years > 70 ? QStringLiteral("Widowed") : text(s.Pick(others));
                m.Title = m.Male ? QStringLiteral("Mr.")
                                 : (s.Chance(0.5) ? QStringLiteral("Ms.") : QStringLiteral("Mrs."));
            }
            if (years >= 30 && s.Chance(0.04))
                m.Title = QStringLiteral("Dr.");
        }
        // The first adults of the register are the church's pastors.
        if (s.Pastors.size() < 3 && headAge >= 30) {
            // This title is also the marker by which the person loop below adds the head to
            // s.Pastors. The list therefore grows before the next household is looked at, and
            // stops at three. It replaces a title set above, Dr. included.
            family[0].Title = QStringLiteral("Pastor");
        }

        const TCity& city = s.Pick(cities);
        const QString address1 = QStringLiteral("%1 %2 %3")
                                     .arg(s.Between(1, 9899))
                                     .arg(text(s.Pick(streets)), text(s.Pick(streetKinds)));
        const QString address2 = s.Chance(0.12) ? QStringLiteral("Apt %1").arg(s.Between(1, 40)) : QString();
        const QString head = family[0].First;
        // A couple is placed first in the family, head and then spouse, so family[1] is the spouse
        // here.
        const QString salutation = couple ? head + QStringLiteral(" & ") + family[1].First : head;
        // Couples get the mailing name the household rule composes; others have one typed in.
        const QString mailName = couple ? TdmPeople::ComposeMailName(prefix, head, last)
                                        : family[0].Title + QLatin1Char(' ') + head + QLatin1Char(' ') + last;
        // Add returns the key of the new row, which each member then stores as FAMILYID, so the
        // household has to be added first.
        house.Id = int(houses.Add({last, head, TdmPeople::ComposeFullName(last, head), mailName, salutation,
                                   address1, address2, text(city.Name), text(city.State),
                                   QString::number(city.Zip + s.Between(0, 14)), QVariant(), phone()}));

        // Visitors first came within the last 300 days, the others at least 400 days ago. The date
        // is shared by the household and adjusted per person below.
        const QDate firstVisit =
            visitor ? s.Today.addDays(-s.Between(7, 300)) : s.Today.addDays(-s.Between(400, 9000));
        const QDate membership = status == s.MemberCode ? firstVisit.addDays(s.Between(90, 700)) : QDate();
        const QString domain = text(s.Pick(domains));
        for (const TMember& m : family) {
            const int years = age(m.Birth);
            const bool adult = years >= 18;
            // The head and the spouse give with the household's envelope.
            const bool carriesEnvelope =
                house.Envelope && (m.Order == 1 || (couple && m.Order == 2)) && adult;
            const QString email =
                years >= 14 && s.Chance(0.8)
                    ? (m.First + QLatin1Char('.') + last).toLower() + QLatin1Char('@') + domain
                    : QString();
            const bool works = adult && years < 67 && s.Chance(0.7);
            // The order of the tests decides: a pastor keeps that occupation even when works is
            // false, a working adult gets one from the list, and only then do 67 and over become
            // retired and under 18 students. Other adults stay blank.
            const QString occupation = m.Title == QLatin1String("Pastor") ? QStringLiteral("Pastor")
                                       : works                            ? text(s.Pick(occupations))
                                       : years >= 67                      ? QStringLiteral("Retired")
                                       : years < 18                       ? QStringLiteral("Student")
                                                                          : QString();
            const QString employer = m.Title == QLatin1String("Pastor")
                                         ? QStringLiteral("Harbor Light Church")
                                     : works ? text(s.Pick(employers))
                                             : QString();
            // A child born after the household joined gets no membership date. In the same way the
            // first visit below is moved up to the birth date when it would come before it.
            const QDate memberSince = membership.isValid() && membership > m.Birth ? membership : QDate();
            const qint64 id = members.Add({last,
                                           m.Middle,
                                           m.First,
                                           TdmPeople::ComposeFullName(last, m.First),
                                           m.Title,
                                           s.Chance(0.08) ? m.First.left(3) : QString(),
                                           house.Id,
                                           m.Relation,
                                           status,
                                           m.Male ? QStringLiteral("M") : QStringLiteral("F"),
                                           m.Marital,
                                           email,
                                           occupation,
                                           employer,
                                           works ? phone() : QString(),
                                           years >= 14 && s.Chance(0.75) ? phone() : QString(),
                                           m.Birth,
                                           couple && m.Order <= 2 ? QVariant(married) : QVariant(),
                                           firstVisit > m.Birth ? firstVisit : m.Birth,
                                           memberSince.isValid() ? QVariant(memberSince) : QVariant(),
                                           carriesEnvelope ? QVariant(house.Envelope) : QVariant(),
                                           false,
                                           visitor,
                                           years < 18,
                                           s.Now,
                                           s.UserId,
                                           m.Order,
                                           visitor ? text(s.Pick(visitorNotes)) : QString(),
                                           s.Now,
                                           s.UserId,
                                           s.Chance(0.05) ? text(s.Pick(personNotes)) : QString(),
                                           QVariant()});
            TState::TPerson p;
            p.Id = int(id);
            // The household is appended only after this loop, so the present length of the list is
            // the index it will get.
            p.Household = int(s.Households.size());
            p.First = m.First;
            p.Last = last;
            p.Male = m.Male;
            p.Birth = m.Birth;
            p.StatusId = status;
            p.Visitor = visitor;
            // The head is the one member with order 1. His or her id goes on the household's gifts
            // later.
            if (m.Order == 1) {
                house.HeadId = p.Id;
                if (m.Title == QLatin1String("Pastor"))
                    s.Pastors << p.Id;
            }
            s.People.push_back(p);
        }
        // Copied in only now because HeadId was filled during the member loop.
        s.Households.push_back(house);
    }
    houses.Finish();
    members.Finish();
    // With no head of 30 or more the first person stands in, so that visits and events have
    // somebody to name.
    if (s.Pastors.isEmpty())
        s.Pastors << s.People.front().Id;
}

// Deals people from three shuffled pools into groups, then writes each group's roll and, for
// active groups, its weekly meetings with attendance. A person is taken out of the pool when
// chosen and so belongs to one group at most.
void TCongregationGenerator::makeSmallGroups(TState& s) {
    auto* module = m_dataset.Find<TdmCells>();
    // Who can still join a group: men, women and teenagers, each in a shuffled order.
    QVector<int> men, women, teens;
    for (int i = 0; i < int(s.People.size()); ++i) {
        // Approximate age, good enough for sorting into pools. Children under 13 go into none of
        // them.
        const int years = s.People[i].Birth.daysTo(s.Today) / 365;
        if (years >= 13 && years < 18)
            teens << i;
        else if (years >= 18)
            (s.People[i].Male ? men : women) << i;
    }
    // A Fisher-Yates shuffle: working down from the end, each place is swapped with a random one
    // at or before it. Taking from the end of the pool afterwards gives a random person at little
    // cost.
    for (QVector<int>* pool : {&men, &women, &teens})
        for (int i = pool->size() - 1; i > 0; --i)
            std::swap((*pool)[i], (*pool)[s.Rng.bounded(i + 1)]);
    // Returns an index into s.People, or -1 once the pool is used up.
    auto take = [](QVector<int>& pool) {
        if (pool.isEmpty())
            return -1;
        const int i = pool.takeLast();
        return i;
    };

    auto groups = module->NewCellsTable();
    groups->Open();
    TBulkInsert cellMembers(*s.Db, QStringLiteral("QVCelMem"),
                            {"CELLID", "MEMBERID", "JOINDATE", "ACTIVE", "CARE"});
    TBulkInsert meetings(*s.Db, QStringLiteral("QVCelMet"), {"CELLID", "MEETDATE", "LOCATION", "NOTES"});
    TBulkInsert attendance(*s.Db, QStringLiteral("QVCelAtt"),
                           {"MEETID", "MEETDATE", "CELLID", "MEMBERID", "PRESENT"}, true);
    int parent = 0;
    for (int g = 0; g < s.Plan.SmallGroups; ++g) {
        const QString type = text(s.Pick(cellTypes));
        QVector<int> chosen;
        const int wanted = s.Between(6, 14);
        // A failed draw is skipped, so a group can end up smaller than wanted. A youth group takes
        // an adult first, who as the first chosen becomes its leader, and teenagers after that.
        for (int k = 0; k < wanted; ++k) {
            int person = -1;
            if (type == QLatin1String("Men"))
                person = take(men);
            else if (type == QLatin1String("Women"))
                person = take(women);
            else if (type == QLatin1String("Youth"))
                person = k == 0 ? take(s.Chance(0.5) ? men : women) : take(teens);
            else
                person = take(s.Chance(0.5) ? men : women);
            if (person >= 0)
                chosen << person;
        }
        // When nobody at all could be drawn, no further groups are made. Past this point chosen
        // has a first entry to lead the group.
        if (chosen.isEmpty())
            break;
        const TState::TPerson& leader = s.People[chosen.first()];
        // Monday to Saturday; Sunday is left out.
        const int day = s.Between(1, 6);
        const QString location = s.Chance(0.7) ? QStringLiteral("Home of the %1s").arg(leader.Last)
                                               : QStringLiteral("Church, Room %1").arg(s.Between(1, 14));
        groups->Insert(); // the group rules give the defaults: active, weekly at seven
        (*groups)[QStringLiteral("NAME")].SetValue(
            QStringLiteral("%1 %2 %3").arg(text(s.Pick(cities).Name), type).arg(g + 1));
        (*groups)[QStringLiteral("CELLTYPE")].SetValue(type);
        const QDate started = s.Today.addDays(-s.Between(200, 3000));
        (*groups)[QStringLiteral("STARTED")].SetValue(started);
        (*groups)[QStringLiteral("MEETDAY")].SetValue(text(weekDays[day]));
        // About a third of the groups get their own time, at 10 or 18 hours, on the hour or half
        // past. The others keep the default set by Insert.
        if (s.Chance(0.3))
            (*groups)[QStringLiteral("MEETTIME")].SetValue(
                QTime(s.Chance(0.5) ? 10 : 18, s.Chance(0.5) ? 0 : 30));
        (*groups)[QStringLiteral("MEETLOC")].SetValue(location);
        (*groups)[QStringLiteral("LEADERID")].SetValue(leader.Id);
        // The places in chosen give the offices: 0 leads, 1 is the first intern and 2 the second.
        // The size tests keep the indexes in range and leave small groups without interns.
        if (chosen.size() > 3)
            (*groups)[QStringLiteral("INTERN1ID")].SetValue(s.People[chosen[1]].Id);
        if (chosen.size() > 8 && s.Chance(0.4))
            (*groups)[QStringLiteral("INTERN2ID")].SetValue(s.People[chosen[2]].Id);
        // Groups are grown in families of six: the first of each leads the other five.
        if (g % 6 != 0 && parent)
            (*groups)[QStringLiteral("PARENTID")].SetValue(parent);
        // Inactive groups still get their members below but no meetings.
        const bool active = s.Chance(0.92);
        (*groups)[QStringLiteral("ACTIVE")].SetValue(active);
        groups->Post();
        const int cellId = (*groups)[QStringLiteral("CELLID")].AsInteger();
        // The key is known only after Post. Group 0 is remembered here and groups 1 to 5 name it
        // as their parent; group 6 then takes its place for 7 to 11.
        if (g % 6 == 0)
            parent = cellId;

        struct TMember {
            int Id;
            QDate Joined;
            bool Active;
            // The chance of being present at a meeting, drawn once for each member so that some
            // are steady and others irregular over the whole period.
            double Rate;
        };
        QVector<TMember> roll;
        for (int k = 0; k < chosen.size(); ++k) {
            // The leader joins on the day the group started, the others on some day from then
            // until today. The first two stay active, so a group keeps its leader and first
            // intern.
            TMember m{s.People[chosen[k]].Id,
                      k == 0 ? started : started.addDays(s.Between(0, started.daysTo(s.Today))),
                      k < 2 || s.Chance(0.9), 0.5 + 0.45 * s.Rng.generateDouble()};
            cellMembers.Add({cellId, m.Id, m.Joined, m.Active, s.Chance(0.15)});
            roll << m;
        }
        if (!active)
            continue;
        // Counted from yesterday, so the latest meeting lies before today even when today is the
        // group's day.
        const QDate lastMeeting = TState::OnOrBefore(s.Today.addDays(-1), day);
        // Runs from the oldest week to the latest: with 26 weeks the first date is 175 days before
        // the last meeting.
        for (int w = s.Plan.GroupWeeks - 1; w >= 0; --w) {
            const QDate date = lastMeeting.addDays(-7 * w);
            // With the present plans no date comes this early, at most 182 days back against a
            // start at least 200 days ago. The test matters if GroupWeeks is raised.
            if (date < started)
                continue;
            const qint64 meetId =
                meetings.Add({cellId, date, location, s.Chance(0.25) ? text(s.Pick(cellNotes)) : QString()});
            // Active members who had joined by that date get a row whether present or not; an
            // absence is a row with PRESENT false.
            for (const TMember& m : roll)
                if (m.Active && m.Joined <= date)
                    attendance.Add({meetId, date, cellId, m.Id, s.Chance(m.Rate)});
        }
    }
    cellMembers.Finish();
    meetings.Finish();
    attendance.Finish();
}

// Makes each activity with its roll, then its meetings and attendance. Unlike the small groups,
// one person may be on the roll of several activities.
void TCongregationGenerator::makeActivities(TState& s) {
    auto* module = m_dataset.Find<TdmActivities>();
    auto table = module->NewActivitiesTable();
    table->Open();
    TBulkInsert members(*s.Db, QStringLiteral("QVGrpMem"),
                        {"MEMBERID", "ACTID", "BEGINDATE", "ACTIVE", "ROLE", "NOTES", "ADDED", "ADDEDBY",
                         "CHANGED", "CHANGEDBY"});
    TBulkInsert meetings(*s.Db, QStringLiteral("QVMeet"),
                         {"MEETDATE", "DESCR", "ACTID", "VISITORS", "TOTAL", "NOTES", "CHANGED", "CHANGEDBY",
                          "ADDED", "ADDEDBY"});
    TBulkInsert attendance(*s.Db, QStringLiteral("QVAttend"),
                           {"MEETID", "MEETDATE", "ACTID", "PERSONID", "PRESENT", "VISITOR", "CHANGED",
                            "CHANGEDBY", "ADDED", "ADDEDBY"},
                           true);
    TBulkInsert notes(*s.Db, QStringLiteral("QVAttNot"),
                      {"ATTID", "ATTNOTE", "CHANGED", "CHANGEDBY", "ADDED", "ADDEDBY"});
    QVector<int> visitors;
    for (const TState::TPerson& p : s.People)
        if (p.Visitor)
            visitors << p.Id;

    // The plan may ask for more activities than the list describes; the smaller number keeps the
    // index inside the array.
    const int n = std::min(s.Plan.Activities, count(activities));
    for (int a = 0; a < n; ++a) {
        const TActivityInfo& info = activities[a];
        // Members drawn from the whole register, without repeats.
        const int wanted =
            std::min(int(s.People.size()), s.Between(s.Plan.ActivityMembersMin, s.Plan.ActivityMembersMax));
        QVector<int> roll;
        QSet<int> seen;
        // Draws again when somebody is already on the roll. This ends because wanted is no larger
        // than the number of people. The set makes the test quick for rolls of hundreds, and the
        // vector keeps the order that decides the roles.
        while (roll.size() < wanted) {
            const int id = s.AnyPerson().Id;
            if (!seen.contains(id)) {
                seen.insert(id);
                roll << id;
            }
        }
        table->Insert();
        (*table)[QStringLiteral("DESCR")].SetValue(text(info.Name));
        (*table)[QStringLiteral("CATEGORY")].SetValue(text(info.Category));
        (*table)[QStringLiteral("MEETING")].SetValue(text(info.Meeting));
        (*table)[QStringLiteral("LEADERID")].SetValue(roll.first());
        table->Post();
        const int actId = (*table)[QStringLiteral("ACTID")].AsInteger();

        QVector<bool> active;
        for (int k = 0; k < roll.size(); ++k) {
            const QString role = k == 0  ? QStringLiteral("Leader")
                                 : k < 3 ? QStringLiteral("Assistant")
                                         : QStringLiteral("Member");
            // The leader and the two assistants stay active; of the other members about nine in
            // ten do.
            active << (k < 3 || s.Chance(0.9));
            members.Add({roll[k], actId, s.Today.addDays(-s.Between(30, 2500)), active.last(), role,
                         s.Chance(0.05) ? QStringLiteral("Available every other week") : QString(), s.Now,
                         s.UserId, s.Now, s.UserId});
        }
        // Every other week, ending with the latest meeting before today.
        const QDate last = s.Today.addDays(-s.Between(1, 14));
        // Counts down so the meetings are added oldest first: 13 meetings reach back 12 * 14 = 168
        // days from the last one.
        for (int m = s.Plan.ActivityMeetings - 1; m >= 0; --m) {
            const QDate date = last.addDays(-14 * m);
            // The marks are drawn before the meeting row is written, because that row holds the
            // totals and the attendance rows in turn need its id.
            QVector<QPair<int, bool>> present; // regular attendees and their mark
            for (int k = 0; k < roll.size(); ++k)
                if (active[k])
                    present.append({roll[k], s.Chance(0.7)});
            QVector<int> guests;
            const int guestCount = visitors.isEmpty() ? 0 : s.Between(0, 3);
            // Up to three draws among the visitors. One that hits a person on the roll or a guest
            // already chosen is dropped, not repeated, so nobody appears twice at a meeting and
            // fewer guests may come.
            for (int v = 0; v < guestCount; ++v) {
                const int id = visitors[s.Rng.bounded(visitors.size())];
                if (!seen.contains(id) && !guests.contains(id))
                    guests << id;
            }
            // Only those marked present count. With 12 of 17 regulars present and 2 guests,
            // VISITORS is 2 and TOTAL is 14.
            const int presentCount =
                int(std::count_if(present.begin(), present.end(), [](const auto& p) { return p.second; }));
            const qint64 meetId = meetings.Add(
                {date, text(info.MeetingName), actId, int(guests.size()), int(guests.size()) + presentCount,
                 s.Chance(0.2) ? QStringLiteral("Good turnout; refreshments by the hospitality team.")
                               : QString(),
                 s.Now, s.UserId, s.Now, s.UserId});
            for (const auto& p : present) {
                const qint64 attId = attendance.Add(
                    {meetId, date, actId, p.first, p.second, false, s.Now, s.UserId, s.Now, s.UserId});
                // Notes go only to people who were present, and point at the attendance row
                // through the id just returned.
                if (p.second && s.Chance(0.03))
                    notes.Add({attId, text(s.Pick(attendNotes)), s.Now, s.UserId, s.Now, s.UserId});
            }
            // Visitors are always present.
            for (int id : guests)
                attendance.Add({meetId, date, actId, id, true, true, s.Now, s.UserId, s.Now, s.UserId});
        }
    }
    members.Finish();
    meetings.Finish();
    attendance.Finish();
    notes.Finish();
}

void TCongregationGenerator::makeVisits(TState& s) {
    // The generator fills a new dataset without a logged-in user; the visits module hands its
    // table objects to administrators only, so the rows are written through a plain one.
    auto* module = m_dataset.Find<TdmVisits>();
    // Without the visits module's own table object, the values a visit needs are set field by
    // field below.
    auto visits = std::make_unique<TTable>(module->Database(), QStringLiteral("QVVisits"));
    visits->Open();
    for (int v = 0; v < s.Plan.Visits; ++v) {
        const TState::TPerson& person = s.AnyPerson();
        // Kept as an index, not a text, because the place and the length below depend on it.
        const int type = s.Rng.bounded(count(visitTypes));
        const QString location = type == 1   ? QStringLiteral("Hospital")
                                 : type == 2 ? QStringLiteral("Telephone")
                                 : type == 4 ? QStringLiteral("Church Office")
                                             : text(s.Pick(visitLocations));
        // Begins between 9:00 and 19:30. A phone call lasts 15 minutes, other visits 30 to 120, so
        // the latest end is 21:30 and no visit runs past midnight.
        const QTime begin(s.Between(9, 19), s.Chance(0.5) ? 0 : 30);
        const QDate date = s.Today.addDays(-s.Between(0, 720));
        visits->Insert();
        (*visits)[QStringLiteral("PERSONID")].SetValue(person.Id);
        (*visits)[QStringLiteral("VISITDATE")].SetValue(date);
        (*visits)[QStringLiteral("BEGINTIME")].SetValue(begin);
        (*visits)[QStringLiteral("ENDTIME")].SetValue(
            begin.addSecs(60 * (type == 2 ? 15 : s.Between(2, 8) * 15)));
        (*visits)[QStringLiteral("VISITTYPE")].SetValue(text(visitTypes[type]));
        (*visits)[QStringLiteral("LOCATION")].SetValue(location);
        (*visits)[QStringLiteral("SUBJECT")].SetValue(text(s.Pick(visitSubjects)));
        // Counted from the visit, not from today, so the follow-up of a recent visit can lie
        // ahead.
        if (s.Chance(0.3))
            (*visits)[QStringLiteral("FOLLOWUP")].SetValue(date.addDays(s.Between(7, 45)));
        (*visits)[QStringLiteral("PASTORID")].SetValue(s.Pastors[s.Rng.bounded(s.Pastors.size())]);
        (*visits)[QStringLiteral("NOTES")].SetValue(text(s.Pick(visitNotes)));
        visits->Post();
    }
}

// Makes each event, enrols people once, and then writes one attendance row per person and session.
void TCongregationGenerator::makeEquipping(TState& s) {
    auto* module = m_dataset.Find<TdmEquip>();
    auto events = module->NewEquipTable();
    auto sessions = module->NewEquipSessionsTable();
    events->Open();
    sessions->Open();
    TBulkInsert attendees(*s.Db, QStringLiteral("QVEquPeo"),
                          {"PERSONID", "EQUIPID", "SESSIONID", "PAID", "ATTEND", "ROLE"});
    for (int e = 0; e < s.Plan.EquipEvents; ++e) {
        // A plan with more events than descriptions goes round the list again: of 32 events,
        // number 8 repeats the first. Repeated events get the year added to their name.
        const TEquipInfo& info = equipEvents[e % count(equipEvents)];
        // Events run one after the other, the latest ones still going on.
        const int weeksAgo = (s.Plan.EquipEvents - 1 - e) * 100 / s.Plan.EquipEvents + 2;
        // With four events weeksAgo is 77, 52, 27 and 2, each moved back to a Tuesday. The last
        // one began 14 to 20 days ago, so its fourth session is still to come.
        const QDate begin = TState::OnOrBefore(s.Today.addDays(-7 * weeksAgo), Qt::Tuesday);
        const int instructor = s.Pastors[e % s.Pastors.size()];
        const TCurrency cost = TCurrency::FromUnits(qint64(info.CostDollars) * 10000);
        events->Insert();
        (*events)[QStringLiteral("EQUIPDATE")].SetValue(begin);
        (*events)[QStringLiteral("NAME")].SetValue(
            e < count(equipEvents) ? text(info.Name)
                                   : QStringLiteral("%1 (%2)").arg(text(info.Name)).arg(begin.year()));
        (*events)[QStringLiteral("LOCATION")].SetValue(text(info.Location));
        (*events)[QStringLiteral("INSTRUCTID")].SetValue(instructor);
        (*events)[QStringLiteral("COST")].SetValue(QVariant::fromValue(cost));
        events->Post();
        const int equipId = (*events)[QStringLiteral("EQUIPID")].AsInteger();

        QVector<int> enrolled;
        const int wanted =
            std::min(int(s.People.size()), s.Between(s.Plan.EquipEnrolMin, s.Plan.EquipEnrolMax));
        // Tries again on a repeat, as for the activity rolls; wanted is capped at the number of
        // people so that this can end.
        while (enrolled.size() < wanted) {
            const int id = s.AnyPerson().Id;
            if (!enrolled.contains(id))
                enrolled << id;
        }
        // Payment and role are drawn once per person, before the sessions, so they agree on every
        // row of the event. Nobody is marked as having paid for a free event.
        QVector<bool> paid;
        QVector<QString> roles;
        for (int k = 0; k < enrolled.size(); ++k) {
            paid << (cost.Units() > 0 && s.Chance(0.85));
            roles << text(s.Pick(equipRoles));
        }
        // Stops at the null pointer that closes the titles. The sessions are a week apart and
        // numbered from 1.
        for (int n = 0; info.Sessions[n]; ++n) {
            const QDate date = begin.addDays(7 * n);
            sessions->Insert();
            (*sessions)[QStringLiteral("EQUIPID")].SetValue(equipId);
            (*sessions)[QStringLiteral("SESSIONNR")].SetValue(n + 1);
            (*sessions)[QStringLiteral("TITLE")].SetValue(text(info.Sessions[n]));
            (*sessions)[QStringLiteral("SESSIONDATE")].SetValue(date);
            (*sessions)[QStringLiteral("BEGINTIME")].SetValue(QTime(19, 0));
            (*sessions)[QStringLiteral("ENDTIME")].SetValue(QTime(20, 30));
            (*sessions)[QStringLiteral("INSTRUCTID")].SetValue(instructor);
            (*sessions)[QStringLiteral("LOCATION")].SetValue(text(info.Location));
            sessions->Post();
            const int sessionId = (*sessions)[QStringLiteral("SESSIONID")].AsInteger();
            // Sessions still ahead have their enrolment but nobody marked present yet.
            for (int k = 0; k < enrolled.size(); ++k)
                attendees.Add(
                    {enrolled[k], equipId, sessionId, paid[k], date < s.Today && s.Chance(0.85), roles[k]});
        }
    }
    attendees.Finish();
}

// Writes the items one by one through the library's table object, since its rules supply values
// that are not set here.
void TCongregationGenerator::makeLibrary(TState& s) {
    auto* module = m_dataset.Find<TdmLibrary>();
    auto items = module->NewLibraryTable();
    items->Open();
    for (int i = 0; i < s.Plan.LibraryItems; ++i) {
        // The two words fill the places of the form: The %1 %2 with Quiet and Harbor gives The
        // Quiet Harbor. They are drawn separately and may be the same.
        const QString title =
            text(s.Pick(titleForms)).arg(text(s.Pick(titleWords)), text(s.Pick(titleWords)));
        const QString author = text(s.Chance(0.5) ? s.Pick(maleNames) : s.Pick(femaleNames)) +
                               QLatin1Char(' ') + text(s.Pick(lastNames));
        const QDate acquired = s.Today.addDays(-s.Between(10, 5000));
        const QString media = text(s.Pick(libraryMedia));
        items->Insert(); // the library rules: a book acquired today, numbered when saved
        (*items)[QStringLiteral("TITLE")].SetValue(title);
        (*items)[QStringLiteral("AUTHOR")].SetValue(author);
        (*items)[QStringLiteral("CATEGORY")].SetValue(text(s.Pick(libraryCategories)));
        (*items)[QStringLiteral("MEDIA")].SetValue(media);
        (*items)[QStringLiteral("ACQUIRED")].SetValue(acquired);
        (*items)[QStringLiteral("PUBLISHER")].SetValue(text(s.Pick(publishers)));
        // Other media are left without a book number.
        if (media == QLatin1String("Book"))
            (*items)[QStringLiteral("ISBN")].SetValue(isbn(s.Rng));
        (*items)[QStringLiteral("PUBYEAR")].SetValue(QString::number(acquired.year() - s.Between(0, 12)));
        (*items)[QStringLiteral("VERIFIED")].SetValue(s.Chance(0.7));
        // Loans: some never lent, most back on the shelf (lent before, no loan now), some out
        // now with the borrower, the day lent and the day due back three weeks later (those
        // lent longest ago are overdue).
        const double loan = s.Rng.generateDouble();
        // One draw settles both questions: up to 0.2 the item was never lent, above that it was
        // lent 1 to 12 times, and above 0.85 it is also out now. An item on loan therefore has a
        // count of at least one.
        const int times = loan > 0.2 ? s.Between(1, 12) : 0;
        if (loan > 0.85) {
            const TState::TPerson& borrower = s.AnyPerson();
            // A loan cannot begin before the item was acquired. RETURNED takes the due day, 21
            // days on, so loans begun 22 to 40 days ago are overdue.
            const QDate borrowed = std::max(acquired, s.Today.addDays(-s.Between(1, 40)));
            (*items)[QStringLiteral("BORROWER")].SetValue(borrower.First + QLatin1Char(' ') + borrower.Last);
            (*items)[QStringLiteral("BORROWED")].SetValue(borrowed);
            (*items)[QStringLiteral("RETURNED")].SetValue(borrowed.addDays(21));
        }
        (*items)[QStringLiteral("NRTIMES")].SetValue(times);
        items->Post();
    }
}

// Writes the posted gifts of past years in bulk, then a small open batch for the last Sunday, and
// leaves the totals of both in the result.
void TCongregationGenerator::makeGifts(TState& s) {
    auto* module = m_dataset.Find<TdmContributions>();
    QVector<int> givers;
    for (int h = 0; h < int(s.Households.size()); ++h)
        if (s.Households[h].Envelope)
            givers << h;
    // Without givers the drawing below has nothing to draw from, so no gifts are made and the
    // totals stay as they were.
    if (givers.isEmpty())
        return;
    // Which fund a gift goes to, by the funds' shares.
    QVector<int> fundBySlot;
    // Lays out as many slots as a fund's share, 1000 in all: 0 to 739 for the first fund, 740 to
    // 839 for the second. A slot drawn evenly then picks each fund by its share.
    for (int f = 0; f < s.FundIds.size(); ++f)
        for (int k = 0; k < funds[f].Share; ++k)
            fundBySlot << f;
    auto giftAmount = [&s](const TState::THousehold& h, int fund) {
        // The first fund gets the full weekly amount. Others get a quarter, rounded down to five
        // dollars and never below five: 75 dollars weekly gives 187500 units, which becomes 150000
        // or 15 dollars.
        qint64 units = fund == 0 ? h.WeeklyUnits : std::max<qint64>(50000, h.WeeklyUnits / 4 / 50000 * 50000);
        // One gift in five is changed by -10 to +20 dollars, and one dollar is the least that
        // remains.
        if (s.Chance(0.2)) // now and then a little more or less, to the half dollar
            units = std::max<qint64>(10000, units + qint64(s.Between(-20, 40)) * 5000);
        return units;
    };

    // Posted gifts: one partition of the planned number over the Sundays of the years kept.
    TBulkInsert posted(*s.Db, QLatin1String(TdmContributions::PostedTableName),
                       {"ENVELOPE", "FUNDID", "MEMBERID", "CONDATE", "AMOUNT", "CASH"}, true);
    const int sundays = s.Plan.GiftYears * 52;
    const qint64 total = s.Plan.PostedGifts;
    qint64 units = 0;
    for (int w = 0; w < sundays; ++w) {
        // The last round falls a week before LastSunday, which is kept for the batch that is not
        // yet posted.
        const QDate date = s.LastSunday.addDays(-7 * (sundays - w));
        // The difference of two running totals spreads the rounding, so the Sundays add up to
        // exactly the planned number. For 9000 gifts over 156 Sundays the first gets 57 and the
        // second 115 - 57 = 58.
        const qint64 gifts = total * (w + 1) / sundays - total * w / sundays;
        // The fund's share is not exact per Sunday, but over the years it is close.
        for (qint64 g = 0; g < gifts;) {
            // A household is drawn evenly and kept by its regularity, so steady givers appear more
            // often. A rejected draw does not advance g, which keeps the number exact, and the
            // lowest regularity of 0.3 lets the loop finish.
            const TState::THousehold& h = s.Households[givers[s.Rng.bounded(givers.size())]];
            if (!s.Chance(h.Regularity))
                continue;
            const int fund = fundBySlot[s.Rng.bounded(fundBySlot.size())];
            // In the sample this applies from round 79 of 156 on. The gift is drawn afresh,
            // household included, and still counts towards that Sunday's number.
            if (!funds[fund].Active && w > sundays / 2)
                continue; // the closed campaign took gifts in the earlier years only
            const qint64 amount = giftAmount(h, fund);
            posted.Add({h.Envelope, s.FundIds[fund], h.HeadId, date,
                        QVariant::fromValue(TCurrency::FromUnits(amount)), s.Chance(0.15)});
            // Added up from the same amounts that are stored, so the total in the result can be
            // compared with the table.
            units += amount;
            ++g;
        }
    }
    posted.Finish();
    s.Result.PostedGifts = posted.Count();
    s.Result.PostedTotal = TCurrency::FromUnits(units);

    // This Sunday's batch, entered through the entry rules and not yet posted.
    auto batch = module->NewUnpostedTable();
    batch->Open();
    qint64 batchUnits = 0;
    for (int g = 0; g < s.Plan.UnpostedGifts; ++g) {
        const TState::THousehold& h = s.Households[givers[s.Rng.bounded(givers.size())]];
        int fund = fundBySlot[s.Rng.bounded(fundBySlot.size())];
        // A closed fund is replaced by the first one here instead of being drawn again, so each
        // round enters exactly one gift.
        if (!funds[fund].Active)
            fund = 0;
        const qint64 amount = giftAmount(h, fund);
        batch->Insert();
        (*batch)[QStringLiteral("ENVELOPE")].SetValue(h.Envelope);
        (*batch)[QStringLiteral("FUNDID")].SetValue(s.FundIds[fund]);
        (*batch)[QStringLiteral("MEMBERID")].SetValue(h.HeadId);
        (*batch)[QStringLiteral("CONDATE")].SetValue(s.LastSunday);
        (*batch)[QStringLiteral("AMOUNT")].SetValue(QVariant::fromValue(TCurrency::FromUnits(amount)));
        // Set only for cash gifts; the others keep what Insert gave the field.
        if (s.Chance(0.15))
            (*batch)[QStringLiteral("CASH")].SetValue(true);
        batch->Post();
        batchUnits += amount;
    }
    s.Result.UnpostedTotal = TCurrency::FromUnits(batchUnits);
}
