/*
 * Names the sections a language file may hold, and gives each text the program reads a section and
 * a 1-based position as a LangText constant, which LanguageText and MessageText take. buildIndex
 * indexes the names in kLanguageSections, and sectionTextCount and textProblem use that list to
 * tell section lines from texts. The first kSharedLanguageSections entries of the list decide
 * whether loadBytes accepts a file at all. A constant's text is the line k after its section's
 * first line, so changing k of an existing constant makes every language file show a different
 * line for it.
 */
#pragma once
// The sections of a language file and the named texts of the program's own sections.
//
// The first eleven sections and their numbering are shared with every language file ever
// written. The sections named "QP..." hold the texts added since; texts are only ever appended
// to them, since other languages' files rely on their positions. Each text has a constant
// here; its English wording is in data/LANGUAGE/English.txt (the one source of the English
// texts, compiled into the program).

#include "core/language.h"

namespace qp {

namespace sec {
// Each name is compared with a file line after the line is upper-cased, so these constants must
// stay in upper case; buildIndex could never index a name written here in lower case.
inline constexpr char MAINMENU[] = "MAINMENU";
inline constexpr char MAINHINTS[] = "MAINHINTS";
inline constexpr char MAINPANEL[] = "MAINPANEL";
inline constexpr char MATERIAL[] = "MATERIAL";
inline constexpr char MEASRESULT[] = "MEASRESULT";
inline constexpr char DATABASE[] = "DATABASE";
inline constexpr char ROLLREF[] = "ROLLREF";
// GetMessageString and MessageText(int) read this section. Because it is one of the shared
// sections, its presence alone is enough for loadBytes to accept a file.
inline constexpr char MESSAGES[] = "MESSAGES";
inline constexpr char FRMREF[] = "FRMREF";
inline constexpr char FRMSETTINGS[] = "FRMSETTINGS";
// VERIFYFRM is the eleventh and last shared name; kSharedLanguageSections counts the list up to
// here.
inline constexpr char VERIFYFRM[] = "VERIFYFRM";
// The program's own sections, one per window family.
inline constexpr char QPLANGUAGE[] = "QPLANGUAGE";
// None of the QP sections counts toward accepting a file. A file holding only these is refused,
// and its texts then never replace the English ones.
inline constexpr char QPMAIN[] = "QPMAIN";
inline constexpr char QPSETTINGS[] = "QPSETTINGS";
inline constexpr char QPREF[] = "QPREF";
inline constexpr char QPROLL[] = "QPROLL";
inline constexpr char QPCALIB[] = "QPCALIB";
inline constexpr char QPAUX[] = "QPAUX";
inline constexpr char QPSIMULATOR[] = "QPSIMULATOR";
// LanguageText does not turn "#" into line breaks in texts of this section; only reading them
// through MessageText replaces it.
inline constexpr char QPMESSAGES[] = "QPMESSAGES";
inline constexpr char QPHISTORY[] = "QPHISTORY";
// A name added here must also be appended to kLanguageSections. Otherwise buildIndex does not
// index it, sectionLine finds it by a plain line search, and sectionTextCount for the section
// before it runs on through its texts.
inline constexpr char QPSTATE[] = "QPSTATE";
}  // namespace sec

// Every section name the program knows, the shared ones first.
inline constexpr const char* kLanguageSections[] = {
    sec::MAINMENU,  sec::MAINHINTS,  sec::MAINPANEL, sec::MATERIAL,    sec::MEASRESULT,
    sec::DATABASE,  sec::ROLLREF,    sec::MESSAGES,  sec::FRMREF,      sec::FRMSETTINGS,
    sec::VERIFYFRM, sec::QPLANGUAGE, sec::QPMAIN,    sec::QPSETTINGS,  sec::QPREF,
    sec::QPROLL,    sec::QPCALIB,    sec::QPAUX,     sec::QPSIMULATOR, sec::QPMESSAGES,
    sec::QPHISTORY, sec::QPSTATE};
// loadBytes accepts a file only when one of the first 11 entries above is found, so those entries
// must stay first. The list holds 22 names in all, and its longest entries have 11 characters,
// which bounds the lines tested as section lines.
inline constexpr int kSharedLanguageSections = 11;

namespace txt {

// QPLANGUAGE: the language itself.
inline constexpr LangText LocaleCode{sec::QPLANGUAGE, 1};  // "en": Qt's own texts follow it

// QPMAIN: the main window ("#" is a line break where a text has several lines).
inline constexpr LangText Modes{sec::QPMAIN, 1};
inline constexpr LangText ModeWashboard{sec::QPMAIN, 2};
inline constexpr LangText ModeFlute{sec::QPMAIN, 3};
inline constexpr LangText ModeCrease{sec::QPMAIN, 4};
inline constexpr LangText ModeEmbossing{sec::QPMAIN, 5};
inline constexpr LangText ModeRoll{sec::QPMAIN, 6};
inline constexpr LangText ModeRollP{sec::QPMAIN, 7};
inline constexpr LangText ModeRollBS{sec::QPMAIN, 8};
// Numbers in QPMAIN run without gaps from 1 to 62, and each one is read at the section line plus
// that number.
inline constexpr LangText ToolRefresh{sec::QPMAIN, 9};
inline constexpr LangText ToolCapture{sec::QPMAIN, 10};
inline constexpr LangText ToolLoad{sec::QPMAIN, 11};
inline constexpr LangText ToolSave{sec::QPMAIN, 12};
inline constexpr LangText ToolReference{sec::QPMAIN, 13};
// When a translation's line here is empty, or holds only a section name such as "QPREF", the Empty
// and SectionLine checks of textProblem make LanguageText show the English text instead.
inline constexpr LangText SnapshotLampHint{sec::QPMAIN, 14};
inline constexpr LangText SnapshotLamp{sec::QPMAIN, 15};
inline constexpr LangText MenuVerifyScale{sec::QPMAIN, 16};
inline constexpr LangText MenuRollManual{sec::QPMAIN, 17};
inline constexpr LangText SampleColour{sec::QPMAIN, 18};
inline constexpr LangText ColourWhite{sec::QPMAIN, 19};
inline constexpr LangText ColourGray{sec::QPMAIN, 20};
inline constexpr LangText ColourDarkGray{sec::QPMAIN, 21};
inline constexpr LangText ColourBlack{sec::QPMAIN, 22};
// Each constant is a constexpr LangText, so a call such as LanguageText(txt::Exposure) reads the
// table afresh every time. After LoadLanguage replaces the loaded file, the next call returns the
// new text.
inline constexpr LangText Exposure{sec::QPMAIN, 23};
inline constexpr LangText Brightness{sec::QPMAIN, 24};
inline constexpr LangText MaterialGroup{sec::QPMAIN, 25};
inline constexpr LangText StatClear{sec::QPMAIN, 26};
inline constexpr LangText StatNew{sec::QPMAIN, 27};
inline constexpr LangText StatDelete{sec::QPMAIN, 28};
inline constexpr LangText StatDeleteLast{sec::QPMAIN, 29};
inline constexpr LangText StatPdfReport{sec::QPMAIN, 30};
inline constexpr LangText StatExport{sec::QPMAIN, 31};
inline constexpr LangText StatCountHint{sec::QPMAIN, 32};
inline constexpr LangText WBEName{sec::QPMAIN, 33};
inline constexpr LangText WBEField{sec::QPMAIN, 34};
inline constexpr LangText FindFluteAuto{sec::QPMAIN, 35};
inline constexpr LangText GridAct{sec::QPMAIN, 36};
inline constexpr LangText NoReportYet{sec::QPMAIN, 37};
inline constexpr LangText CaptureReturnsHint{sec::QPMAIN, 38};
inline constexpr LangText NoCameraHint{sec::QPMAIN, 39};
inline constexpr LangText RollTypesButton{sec::QPMAIN, 40};
inline constexpr LangText RollStatisticsButton{sec::QPMAIN, 41};
inline constexpr LangText RollReportButton{sec::QPMAIN, 42};
inline constexpr LangText RollReportMissing{sec::QPMAIN, 43};
inline constexpr LangText SerialTitle{sec::QPMAIN, 44};
inline constexpr LangText SerialPrompt{sec::QPMAIN, 45};
inline constexpr LangText LoadIniTitle{sec::QPMAIN, 46};
inline constexpr LangText DeviceCopyFilter{sec::QPMAIN, 47};
inline constexpr LangText RollDebugBox{sec::QPMAIN, 48};
inline constexpr LangText LoadRollImages{sec::QPMAIN, 49};
inline constexpr LangText SaveRollImages{sec::QPMAIN, 50};
inline constexpr LangText ScanViewTitle{sec::QPMAIN, 51};
inline constexpr LangText MenuHistory{sec::QPMAIN, 52};
inline constexpr LangText SampleBarTitle{sec::QPMAIN, 53};
inline constexpr LangText SampleOperator{sec::QPMAIN, 54};
inline constexpr LangText SampleId{sec::QPMAIN, 55};
inline constexpr LangText SampleOrder{sec::QPMAIN, 56};
inline constexpr LangText SampleIdHint{sec::QPMAIN, 57};
// textProblem refuses a translation of this text that lacks a placeholder the English text has, so
// a translator cannot drop the record count.
inline constexpr LangText HistoryWaiting{sec::QPMAIN, 58};  // %1: records
inline constexpr LangText HistoryNotKept{sec::QPMAIN, 59};  // %1: the reason
inline constexpr LangText HistoryCaption{sec::QPMAIN, 60};
// This is the last QPMAIN text, so the next text of this section takes k = 63.
inline constexpr LangText RollNumberLabel{sec::QPMAIN, 61};
// Shown for the "NONE" entry of the roll type and standard lists (the value stays "NONE").
inline constexpr LangText NoneEntry{sec::QPMAIN, 62};

// QPSETTINGS: the settings dialog.
inline constexpr LangText SettingsUnits{sec::QPSETTINGS, 1};
// QPSETTINGS has nine texts here. In a translation with fewer, each missing text is shown in
// English on its own, not the section as a whole.
inline constexpr LangText SettingsDecimals{sec::QPSETTINGS, 2};
inline constexpr LangText SettingsHistOn{sec::QPSETTINGS, 3};
inline constexpr LangText SettingsWBEFilter{sec::QPSETTINGS, 4};
inline constexpr LangText SettingsClose{sec::QPSETTINGS, 5};
inline constexpr LangText SettingsRollPage{sec::QPSETTINGS, 6};
inline constexpr LangText SettingsOpenLogo{sec::QPSETTINGS, 7};
inline constexpr LangText SettingsPictureFilter{sec::QPSETTINGS, 8};
// The two placeholders are checked separately: a translation with "%2 ... %1" passes, while one
// with "%1" alone falls back to English.
inline constexpr LangText SettingsTypedOutOfRange{sec::QPSETTINGS, 9};  // %1 lowest, %2 highest

// QPAUX: the about, help, full-screen, comment, save-question and connect windows.
inline constexpr LangText HelpCaption{sec::QPAUX, 1};
inline constexpr LangText HelpCaptionFile{sec::QPAUX, 2};
inline constexpr LangText DocumentNotFound{sec::QPAUX, 3};
inline constexpr LangText DocumentNotOpened{sec::QPAUX, 4};
inline constexpr LangText FullScreenClose{sec::QPAUX, 5};
// A text holding a control character is refused, so a tab typed into a translated caption makes
// the English text appear.
inline constexpr LangText ButtonOK{sec::QPAUX, 6};
inline constexpr LangText ButtonCancel{sec::QPAUX, 7};
inline constexpr LangText SaveQuestionCaption{sec::QPAUX, 8};
inline constexpr LangText SaveQuestionText{sec::QPAUX, 9};
inline constexpr LangText ButtonYes{sec::QPAUX, 10};
inline constexpr LangText ButtonNo{sec::QPAUX, 11};
// The 1000-character limit applies per text, counted in UTF-16 code units of the decoded line.
inline constexpr LangText AboutUpgrade{sec::QPAUX, 12};
inline constexpr LangText AboutWeb{sec::QPAUX, 13};
inline constexpr LangText AboutSupport{sec::QPAUX, 14};
inline constexpr LangText AboutInstrument{sec::QPAUX, 15};
inline constexpr LangText AboutLicences{sec::QPAUX, 16};
inline constexpr LangText AboutVersion{sec::QPAUX, 17};
inline constexpr LangText AboutRevision{sec::QPAUX, 18};
inline constexpr LangText AboutProduct{sec::QPAUX, 19};
inline constexpr LangText AboutSerial{sec::QPAUX, 20};
inline constexpr LangText AboutProgramVersion{sec::QPAUX, 21};
inline constexpr LangText AboutRevisionRow{sec::QPAUX, 22};
inline constexpr LangText AboutNoCheckout{sec::QPAUX, 23};
inline constexpr LangText AboutCamera{sec::QPAUX, 24};
inline constexpr LangText AboutConnected{sec::QPAUX, 25};
inline constexpr LangText AboutNone{sec::QPAUX, 26};
inline constexpr LangText AboutScale{sec::QPAUX, 27};
inline constexpr LangText AboutPixelsPerInch{sec::QPAUX, 28};
inline constexpr LangText AboutNotCalibrated{sec::QPAUX, 29};
inline constexpr LangText AboutDisplayUnit{sec::QPAUX, 30};
inline constexpr LangText AboutLanguage{sec::QPAUX, 31};
inline constexpr LangText AboutConfiguration{sec::QPAUX, 32};
inline constexpr LangText AboutHomeFolder{sec::QPAUX, 33};
inline constexpr LangText AboutMakerCaption{sec::QPAUX, 34};
inline constexpr LangText AboutMakerCredit{sec::QPAUX, 35};
inline constexpr LangText AboutPartnerCaption{sec::QPAUX, 36};
inline constexpr LangText AboutPartnerCredit{sec::QPAUX, 37};
inline constexpr LangText ButtonClose{sec::QPAUX, 38};

// QPREF: the reference window and its crease tab.
inline constexpr LangText RefFileTitle{sec::QPREF, 1};
// QPREF has six texts. In a translation with only four, text 5 reads whatever line follows; if
// that line is the name of a following section, the text falls back to English.
inline constexpr LangText RefFileFilter{sec::QPREF, 2};
inline constexpr LangText CreaseRefColumn{sec::QPREF, 3};
inline constexpr LangText CreasePlusTolColumn{sec::QPREF, 4};
inline constexpr LangText CreaseMinusTolColumn{sec::QPREF, 5};
inline constexpr LangText CreaseTakeMeasurement{sec::QPREF, 6};

// QPROLL: the roll type and roll statistics windows.
inline constexpr LangText RollSupportAccess{sec::QPROLL, 1};
inline constexpr LangText RollInputPassword{sec::QPROLL, 2};
inline constexpr LangText RollUnlockHint{sec::QPROLL, 3};
// A QPROLL text missing from a translation is taken from the built-in English file, as long as
// English holds a line at that position.
inline constexpr LangText RollStatReportMissing{sec::QPROLL, 4};

// QPCALIB: the calibration and verification windows.
inline constexpr LangText CalCalibration{sec::QPCALIB, 1};
// QPCALIB runs without gaps from 1 to 68.
inline constexpr LangText CalSerial{sec::QPCALIB, 2};
inline constexpr LangText CalLoadINI{sec::QPCALIB, 3};
inline constexpr LangText CalNew{sec::QPCALIB, 4};
inline constexpr LangText CalSave{sec::QPCALIB, 5};
inline constexpr LangText CalReport{sec::QPCALIB, 6};
inline constexpr LangText CalCalibrate{sec::QPCALIB, 7};
inline constexpr LangText CalVerify{sec::QPCALIB, 8};
inline constexpr LangText CalCamera{sec::QPCALIB, 9};
inline constexpr LangText CalRefresh{sec::QPCALIB, 10};
inline constexpr LangText CalMax{sec::QPCALIB, 11};
inline constexpr LangText CalMirror{sec::QPCALIB, 12};
inline constexpr LangText CalFlip{sec::QPCALIB, 13};
inline constexpr LangText CalBrightness{sec::QPCALIB, 14};
inline constexpr LangText CalBrightnessCalibration{sec::QPCALIB, 15};
inline constexpr LangText CalFrameTop{sec::QPCALIB, 16};
inline constexpr LangText CalHorizontal{sec::QPCALIB, 17};
inline constexpr LangText CalCaptureBead{sec::QPCALIB, 18};
inline constexpr LangText CalDimensions{sec::QPCALIB, 19};
inline constexpr LangText CalHeight{sec::QPCALIB, 20};
inline constexpr LangText CalWidth{sec::QPCALIB, 21};
inline constexpr LangText CalPPI{sec::QPCALIB, 22};
inline constexpr LangText CalZFactor{sec::QPCALIB, 23};
inline constexpr LangText CalCaptureGroove{sec::QPCALIB, 24};
inline constexpr LangText CalDepth{sec::QPCALIB, 25};
inline constexpr LangText CalZNZP{sec::QPCALIB, 26};
// Only the section and k decide which line is read, so a constant can be renamed without touching
// any language file.
inline constexpr LangText CalClearGraphAndTablesReloadReferences{sec::QPCALIB, 27};
inline constexpr LangText CalSaveTablesToTextFileLINTXT{sec::QPCALIB, 28};
inline constexpr LangText CalLoadLUTsFromINIFile{sec::QPCALIB, 29};
inline constexpr LangText CalClearALLLUTsFromBothINIFiles{sec::QPCALIB, 30};
inline constexpr LangText CalDepth2{sec::QPCALIB, 31};
inline constexpr LangText CalDepthDiff{sec::QPCALIB, 32};
inline constexpr LangText CalLUTCheck{sec::QPCALIB, 33};
inline constexpr LangText CalSetDepthMeasurementMode{sec::QPCALIB, 34};
inline constexpr LangText CalClearDEPTHLUT{sec::QPCALIB, 35};
inline constexpr LangText CalSaveDEPTHLUT{sec::QPCALIB, 36};
inline constexpr LangText CalSaveALL{sec::QPCALIB, 37};
inline constexpr LangText CalSetWBEMeasurementMode{sec::QPCALIB, 38};
inline constexpr LangText CalClearWBELUT{sec::QPCALIB, 39};
inline constexpr LangText CalSaveWBELUT{sec::QPCALIB, 40};
inline constexpr LangText CalCapture{sec::QPCALIB, 41};
inline constexpr LangText CalSlope{sec::QPCALIB, 42};
inline constexpr LangText CalHeight2{sec::QPCALIB, 43};
inline constexpr LangText CalWidth2{sec::QPCALIB, 44};
inline constexpr LangText CalSaveREF{sec::QPCALIB, 45};
inline constexpr LangText CalClear{sec::QPCALIB, 46};
inline constexpr LangText CalHeightDiff{sec::QPCALIB, 47};
inline constexpr LangText CalInForce{sec::QPCALIB, 48};
// A translated text is compared with the English text of the same k only for placeholders; apart
// from that, its wording is checked only for emptiness, length, control characters and being a
// section name.
inline constexpr LangText CalVerifyCaption{sec::QPCALIB, 49};
inline constexpr LangText CalStep{sec::QPCALIB, 50};
inline constexpr LangText CalOutOfTolerance{sec::QPCALIB, 51};
inline constexpr LangText CalOutOfToleranceValue{sec::QPCALIB, 52};
inline constexpr LangText CalAcceptAnyway{sec::QPCALIB, 53};
inline constexpr LangText CalSerialExists{sec::QPCALIB, 54};
inline constexpr LangText CalSaveCaption{sec::QPCALIB, 55};
inline constexpr LangText CalDeleteAllLuts{sec::QPCALIB, 56};
inline constexpr LangText CalDeleteDepthLut{sec::QPCALIB, 57};
inline constexpr LangText CalDeleteWbeLut{sec::QPCALIB, 58};
inline constexpr LangText CalBeadEndsNotFound{sec::QPCALIB, 59};
// Both %1 and %2 must appear in a translation for it to be used. Their order is free, because
// QString::arg fills placeholders by number, not by position.
inline constexpr LangText CalBeadUnusable{sec::QPCALIB, 60};        // %1 height, %2 width
inline constexpr LangText CalTablesNotSaved{sec::QPCALIB, 61};      // %1 why
inline constexpr LangText CalNotSaved{sec::QPCALIB, 62};            // %1 file, %2 why
inline constexpr LangText CalDeviceCopyNotSaved{sec::QPCALIB, 63};  // %1 why
inline constexpr LangText CalGridDepth{sec::QPCALIB, 64};
inline constexpr LangText CalGridHeight{sec::QPCALIB, 65};
inline constexpr LangText CalGridDiff{sec::QPCALIB, 66};
inline constexpr LangText CalSerialNumber{sec::QPCALIB, 67};    // %1 serial number
inline constexpr LangText CalOwnProductName{sec::QPCALIB, 68};  // %1 product name setting

// QPSIMULATOR: the simulated instrument panel.
inline constexpr LangText SimSample{sec::QPSIMULATOR, 1};
// Text 1 of QPSIMULATOR sits directly below the section's name line, like text 1 of every section.
inline constexpr LangText SimApply{sec::QPSIMULATOR, 2};
inline constexpr LangText SimSnapshot{sec::QPSIMULATOR, 3};
inline constexpr LangText SimSnapshotHint{sec::QPSIMULATOR, 4};
inline constexpr LangText SimAutoOperator{sec::QPSIMULATOR, 5};
inline constexpr LangText SimPosition{sec::QPSIMULATOR, 6};
inline constexpr LangText SimDockTitle{sec::QPSIMULATOR, 7};

// QPMESSAGES: the program's own messages ("#" is a line break).
inline constexpr LangText LanguageNotAName{sec::QPMESSAGES, 1};   // %1 name
// LoadLanguage fills %1 with the file path in native separators and %2 with the reason loadFile
// gave. It reads this text through MessageText, so "#" here becomes a line break.
inline constexpr LangText LanguageNotLoaded{sec::QPMESSAGES, 2};  // %1 file, %2 why
// Texts 3 to 6 are the reasons loadBytes and loadFile give, and they are read with LanguageText.
// They are inserted into LanguageNotLoaded after that text's "#" replacement, so a "#" in them
// stays as it is.
inline constexpr LangText LanguageTooLarge{sec::QPMESSAGES, 3};
inline constexpr LangText LanguageNulBytes{sec::QPMESSAGES, 4};
inline constexpr LangText LanguageNoSections{sec::QPMESSAGES, 5};
// LoadLanguage reads its messages from the table that is loaded at that moment: the previous
// language, or English before any language has loaded.
inline constexpr LangText LanguageIsFolder{sec::QPMESSAGES, 6};
inline constexpr LangText LogoNoPicture{sec::QPMESSAGES, 7};           // %1 file
inline constexpr LangText LogoNotSaved{sec::QPMESSAGES, 8};            // %1 why
inline constexpr LangText ReportTextNotSaved{sec::QPMESSAGES, 9};      // %1 why
// Like LanguageNotAName (text 1), this text takes a language name as %1.
inline constexpr LangText LanguageNotLoadedName{sec::QPMESSAGES, 10};  // %1 name
inline constexpr LangText RollListNotSaved{sec::QPMESSAGES, 11};
inline constexpr LangText RollTextNotStorable{sec::QPMESSAGES, 12};
inline constexpr LangText MaterialNotSaved{sec::QPMESSAGES, 13};
// Texts 14 to 18 sit together. Inserting a text among them would move every later QPMESSAGES text
// in each translation by one line.
inline constexpr LangText FilterQPI{sec::QPMESSAGES, 14};
inline constexpr LangText FilterJpeg{sec::QPMESSAGES, 15};
inline constexpr LangText FilterBitmap{sec::QPMESSAGES, 16};
inline constexpr LangText FilterQPILoad{sec::QPMESSAGES, 17};
inline constexpr LangText FilterAll{sec::QPMESSAGES, 18};
inline constexpr LangText ImageScanLengthDamaged{sec::QPMESSAGES, 19};
inline constexpr LangText ImageNoMode{sec::QPMESSAGES, 20};
inline constexpr LangText NoFluteFound{sec::QPMESSAGES, 21};
inline constexpr LangText AnalyzeTitle{sec::QPMESSAGES, 22};
inline constexpr LangText AnalyzeQuestion{sec::QPMESSAGES, 23};
inline constexpr LangText SettingsNotSaved{sec::QPMESSAGES, 24};
inline constexpr LangText ConfigNotCopied{sec::QPMESSAGES, 25};
inline constexpr LangText LanguageNameRefused{sec::QPMESSAGES, 26};
inline constexpr LangText SettingsOutOfRange{sec::QPMESSAGES, 27};
inline constexpr LangText ExportTitle{sec::QPMESSAGES, 28};
inline constexpr LangText ExportTextFilter{sec::QPMESSAGES, 29};
inline constexpr LangText ExportWorkbookFilter{sec::QPMESSAGES, 30};
inline constexpr LangText ExportReplace{sec::QPMESSAGES, 31};
inline constexpr LangText ExportFailed{sec::QPMESSAGES, 32};
inline constexpr LangText ScanTooShort{sec::QPMESSAGES, 33};
inline constexpr LangText ScanNoLine{sec::QPMESSAGES, 34};
inline constexpr LangText ScanOverexposed{sec::QPMESSAGES, 35};
inline constexpr LangText ImageNothingToSave{sec::QPMESSAGES, 36};
inline constexpr LangText ImageCannotWrite{sec::QPMESSAGES, 37};
inline constexpr LangText ImageNoMemory{sec::QPMESSAGES, 38};
inline constexpr LangText ImageScanLengthMismatch{sec::QPMESSAGES, 39};
inline constexpr LangText RefTooLarge{sec::QPMESSAGES, 40};
inline constexpr LangText RefBadNumber{sec::QPMESSAGES, 41};
inline constexpr LangText RefTooManyFlutes{sec::QPMESSAGES, 42};
inline constexpr LangText RefNotSaved{sec::QPMESSAGES, 43};
inline constexpr LangText RollStatFolder{sec::QPMESSAGES, 44};
inline constexpr LangText RollStatNotRead{sec::QPMESSAGES, 45};
inline constexpr LangText RollStatNotWritten{sec::QPMESSAGES, 46};
inline constexpr LangText LogoNotEncoded{sec::QPMESSAGES, 47};
inline constexpr LangText RollNoProfile{sec::QPMESSAGES, 48};
inline constexpr LangText RollNoFluteTop{sec::QPMESSAGES, 49};
inline constexpr LangText RollImageTooShort{sec::QPMESSAGES, 50};
inline constexpr LangText RollNoEdge{sec::QPMESSAGES, 51};
inline constexpr LangText RollNotAnalysed{sec::QPMESSAGES, 52};
// Both placeholders are checked against the English text of the same k, so a translation that
// names the count but not the page falls back as a whole.
inline constexpr LangText SeriesUnsavedClear{sec::QPMESSAGES, 53};  // %1 page, %2 count
inline constexpr LangText SeriesUnsavedExit{sec::QPMESSAGES, 54};   // %1 the pages
inline constexpr LangText ExportNothing{sec::QPMESSAGES, 55};
inline constexpr LangText SeriesOffAfterReport{sec::QPMESSAGES, 56};
inline constexpr LangText StandardsNotCopied{sec::QPMESSAGES, 57};     // %1 file, %2 reason
inline constexpr LangText StandardsLocked{sec::QPMESSAGES, 58};        // %1 the database's text
inline constexpr LangText StandardsNotADatabase{sec::QPMESSAGES, 59};  // %1 what is wrong
// %1 field, %2 typed text, %3 lowest, %4 highest, %5 unit
inline constexpr LangText StandardValueRefused{sec::QPMESSAGES, 60};
// StandardValueRefused above has five placeholders listed in its comment; each one the English
// text holds must appear in a translation.
inline constexpr LangText CreaseNoProfile{sec::QPMESSAGES, 61};
inline constexpr LangText CreaseOffCentre{sec::QPMESSAGES, 62};
inline constexpr LangText CreaseAtScanEnd{sec::QPMESSAGES, 63};
inline constexpr LangText RollTopOffCentre{sec::QPMESSAGES, 64};
// LoadLanguage fills %1 with the path it looked for, in native separators, when no such file
// exists.
inline constexpr LangText LanguageFileMissing{sec::QPMESSAGES, 65};  // %1 file

// QPHISTORY: the History window, its charts and its exports.
inline constexpr LangText HistoryWindowTitle{sec::QPHISTORY, 1};
// QPHISTORY runs from 1 to 69, the most numbered texts of any section here.
inline constexpr LangText HistoryFilterMode{sec::QPHISTORY, 2};
inline constexpr LangText HistoryAllModes{sec::QPHISTORY, 3};
inline constexpr LangText HistoryFrom{sec::QPHISTORY, 4};
inline constexpr LangText HistoryUntil{sec::QPHISTORY, 5};
inline constexpr LangText HistorySampleId{sec::QPHISTORY, 6};
inline constexpr LangText HistoryOrder{sec::QPHISTORY, 7};
inline constexpr LangText HistoryOperator{sec::QPHISTORY, 8};
inline constexpr LangText HistoryInstrument{sec::QPHISTORY, 9};
inline constexpr LangText HistoryShow{sec::QPHISTORY, 10};
inline constexpr LangText HistoryColTime{sec::QPHISTORY, 11};
inline constexpr LangText HistoryColValues{sec::QPHISTORY, 12};
inline constexpr LangText HistoryOpenImage{sec::QPHISTORY, 13};
inline constexpr LangText HistoryExportCsv{sec::QPHISTORY, 14};
inline constexpr LangText HistoryExportWorkbook{sec::QPHISTORY, 15};
inline constexpr LangText HistoryExportPdf{sec::QPHISTORY, 16};
inline constexpr LangText HistoryQuantity{sec::QPHISTORY, 17};
inline constexpr LangText HistoryTabControl{sec::QPHISTORY, 18};
inline constexpr LangText HistoryTabTrend{sec::QPHISTORY, 19};
inline constexpr LangText HistoryTabHistogram{sec::QPHISTORY, 20};
inline constexpr LangText HistoryCount{sec::QPHISTORY, 21};
inline constexpr LangText HistoryEmpty{sec::QPHISTORY, 22};
inline constexpr LangText HistoryNotReadable{sec::QPHISTORY, 23};
inline constexpr LangText HistoryChooseMode{sec::QPHISTORY, 24};
inline constexpr LangText HistoryTrendTitle{sec::QPHISTORY, 25};
inline constexpr LangText HistoryControlTitle{sec::QPHISTORY, 26};
inline constexpr LangText HistoryHistogramTitle{sec::QPHISTORY, 27};
inline constexpr LangText HistoryReference{sec::QPHISTORY, 28};
inline constexpr LangText HistoryLowerTolerance{sec::QPHISTORY, 29};
inline constexpr LangText HistoryUpperTolerance{sec::QPHISTORY, 30};
inline constexpr LangText HistoryCentreLine{sec::QPHISTORY, 31};
inline constexpr LangText HistoryUcl{sec::QPHISTORY, 32};
inline constexpr LangText HistoryLcl{sec::QPHISTORY, 33};
inline constexpr LangText HistoryRuleBroken{sec::QPHISTORY, 34};
inline constexpr LangText HistoryAxisMeasurement{sec::QPHISTORY, 35};
inline constexpr LangText HistoryToleranceRange{sec::QPHISTORY, 36};
inline constexpr LangText HistoryNoTolerance{sec::QPHISTORY, 37};
inline constexpr LangText HistoryStats{sec::QPHISTORY, 38};
inline constexpr LangText HistoryImageNotKept{sec::QPHISTORY, 39};
inline constexpr LangText HistoryCannotWrite{sec::QPHISTORY, 40};
// Each text of a translation is checked on its own: a translation may carry some of these and
// leave others empty, and only the empty ones show in English.
inline constexpr LangText HistoryCsvFilter{sec::QPHISTORY, 41};
inline constexpr LangText HistoryWorkbookFilter{sec::QPHISTORY, 42};
inline constexpr LangText HistoryPdfFilter{sec::QPHISTORY, 43};
inline constexpr LangText HistoryPdfHeading{sec::QPHISTORY, 44};
inline constexpr LangText HistorySimulated{sec::QPHISTORY, 45};
inline constexpr LangText HistorySimulatedHint{sec::QPHISTORY, 46};
inline constexpr LangText HistoryNothingFound{sec::QPHISTORY, 47};
inline constexpr LangText HistoryOut{sec::QPHISTORY, 48};
inline constexpr LangText HistorySheetName{sec::QPHISTORY, 49};
// These texts are read by position only, so a translation's line for HistoryCsvId must sit exactly
// 50 lines below its QPHISTORY line.
inline constexpr LangText HistoryCsvId{sec::QPHISTORY, 50};
inline constexpr LangText HistoryCsvTime{sec::QPHISTORY, 51};
inline constexpr LangText HistoryCsvLocalTime{sec::QPHISTORY, 52};
inline constexpr LangText HistoryCsvInstrument{sec::QPHISTORY, 53};
inline constexpr LangText HistoryCsvOperator{sec::QPHISTORY, 54};
inline constexpr LangText HistoryCsvSample{sec::QPHISTORY, 55};
inline constexpr LangText HistoryCsvOrder{sec::QPHISTORY, 56};
inline constexpr LangText HistoryCsvMode{sec::QPHISTORY, 57};
inline constexpr LangText HistoryCsvFound{sec::QPHISTORY, 58};
inline constexpr LangText HistoryCsvReason{sec::QPHISTORY, 59};
inline constexpr LangText HistoryCsvMaterial{sec::QPHISTORY, 60};
inline constexpr LangText HistoryCsvReference{sec::QPHISTORY, 61};
inline constexpr LangText HistoryCsvSimulated{sec::QPHISTORY, 62};
inline constexpr LangText HistoryCsvCalibrationDate{sec::QPHISTORY, 63};
inline constexpr LangText HistoryCsvReplaces{sec::QPHISTORY, 64};
inline constexpr LangText HistoryCsvJudged{sec::QPHISTORY, 65};
// These settings texts are numbered after the export texts in QPHISTORY, and LanguageText reads
// them from this section's line like the rest.
inline constexpr LangText SettingsHistoryImages{sec::QPHISTORY, 66};
inline constexpr LangText SettingsHistoryDays{sec::QPHISTORY, 67};
inline constexpr LangText SettingsHistoryDb{sec::QPHISTORY, 68};
inline constexpr LangText SettingsHistoryDbRefused{sec::QPHISTORY, 69};  // %1: the reason
// QPSTATE: the state of the instrument (simulated, calibration, snapshot button, scan).
inline constexpr LangText SimulatedInstrument{sec::QPSTATE, 1};
// QPSTATE is the last entry of kLanguageSections, and its texts run from 1 to 14.
inline constexpr LangText SimulatedMark{sec::QPSTATE, 2};
inline constexpr LangText SimulatedInstead{sec::QPSTATE, 3};
inline constexpr LangText CalibratedSimulated{sec::QPSTATE, 4};
inline constexpr LangText NotCalibrated{sec::QPSTATE, 5};
inline constexpr LangText CalibrationOf{sec::QPSTATE, 6};
inline constexpr LangText ButtonRefused{sec::QPSTATE, 7};
inline constexpr LangText ButtonNoDevice{sec::QPSTATE, 8};
inline constexpr LangText ScanWaiting{sec::QPSTATE, 9};
inline constexpr LangText ScanWaitingNoButton{sec::QPSTATE, 10};
inline constexpr LangText StoredFromSimulated{sec::QPSTATE, 11};
inline constexpr LangText NotSampleImage{sec::QPSTATE, 12};
inline constexpr LangText CalibNothingFound{sec::QPSTATE, 13};
// This is the last text. In a file that ends right after the QPSTATE line and 13 texts, this text
// lies past the end, is reported as Missing, and is shown in English.
inline constexpr LangText CalibrationStateLine{sec::QPSTATE, 14};

}  // namespace txt

}  // namespace qp
