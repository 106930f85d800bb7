// The program's one table of resource ids: the messages of the string table and the commands of
// the menus, toolbars and accelerators. The core and the windows both name an id from here, so
// one number has one name. The values are the ones the resources were built with; message boxes,
// update handlers and routing go by them.
#pragma once

namespace animotra {

// Messages of the string table.
constexpr int IDS_INITIALISING = 130;
constexpr int IDS_ADD_SYMBOL = 132;
constexpr int IDS_NO_FRAME_SELECTED = 133;
constexpr int IDS_ICO_TOO_LARGE = 134;
constexpr int IDS_CUR_TOO_LARGE = 135;
constexpr int IDS_ANI_TOO_LARGE = 136;
constexpr int IDS_MATTE_WHITE = 137;
constexpr int IDS_MATTE_BLACK = 138;
constexpr int IDS_MATTE_CUSTOM = 139;
constexpr int IDS_MATTE_NONE = 140;
constexpr int IDS_COMPUTING_FILE_SIZE = 141;
constexpr int IDS_EFFECT_NO_OBJECT = 145;
constexpr int IDS_EFFECT_BUILDING_FRAMES = 146;
constexpr int IDS_EFFECT_NO_VISIBLE_OBJECT = 147;
constexpr int IDS_APP_TITLE = 57344;  // "Orvanta Animotra"
constexpr int IDS_SAVE_AS_TITLE = 61441;
constexpr int IDS_SAVE_COPY_AS_TITLE = 61444;
constexpr int IDS_OUT_OF_MEMORY = 61445;
constexpr int IDS_CANNOT_CREATE_FILE = 61448;
constexpr int IDS_LOADING_FILE = 61451;
constexpr int IDS_CANNOT_OPEN_FILE = 61453;
constexpr int IDS_IMPORT_FAILED_GO_ON = 61454;
constexpr int IDS_WRITING_FILE = 61460;
constexpr int IDS_SAVE_FAILED = 61461;
constexpr int IDS_ERROR = 61462;
constexpr int IDS_CREATING_FRAMES = 61514;
constexpr int IDS_CREATING_FRAMES_FAILED = 61515;
constexpr int IDS_NO_AUDIO_STREAM = 61463;
constexpr int IDS_DISPOSALING_FRAMES = 61516;
constexpr int IDS_CONVERTING_TO_GIF = 61517;
constexpr int IDS_SAVING_PROJECT = 61518;
constexpr int IDS_CROPPING_TRANSPARENT = 61520;
constexpr int IDS_COLLECTING_PALETTE = 61521;
constexpr int IDS_COMPARING_FRAMES = 61522;
constexpr int IDS_BANNER_ENTER_TEXT = 61532;
constexpr int IDS_BANNER_ENABLE_EFFECT = 61533;
constexpr int IDS_BANNER_FAILED = 61534;
constexpr int IDS_CONVERTING_TO_AVI = 61536;
constexpr int IDS_SELECTION_EMPTY = 61538;
constexpr int IDS_LOCKED_CANNOT_MOVE = 61539;
constexpr int IDS_NO_TRANSPARENT_BORDER = 61540;
constexpr int IDS_MERGE_NOTHING_VISIBLE = 61541;
constexpr int IDS_ERASE_NO_OBJECT = 61542;
constexpr int IDS_ERASE_NO_SELECTION = 61543;
constexpr int IDS_NEED_ONE_OBJECT = 61544;
constexpr int IDS_NO_OBJECT_CHOSEN = 61545;
constexpr int IDS_ALREADY_IN_FRONT = 61546;
constexpr int IDS_ALREADY_AT_BACK = 61547;
constexpr int IDS_PAINT_NO_OBJECT = 61548;
constexpr int IDS_PAINT_NO_SELECTION = 61549;
constexpr int IDS_FILL_NO_OBJECT = 61550;
constexpr int IDS_FILL_TRANSPARENT_OFF = 61552;
constexpr int IDS_FILL_OUTSIDE_SELECTION = 61553;
// The nine anchors of the canvas-size grid, 61555 top left to 61563 bottom right, row by row.
constexpr int IDS_ANCHOR_TOP_LEFT = 61555;
constexpr int IDS_SELECT_ALL = 61564;
constexpr int IDS_INVERT_SELECTION = 61566;
constexpr int IDS_CLICK_OBJECT_FIRST = 61567;
constexpr int IDS_OBJECT_MUST_EXIST = 61568;
constexpr int IDS_NEW_OBJECT = 61569;
constexpr int IDS_DUPLICATE = 61570;
constexpr int IDS_DELETE = 61571;
constexpr int IDS_TRIM = 61572;
constexpr int IDS_MERGE_OBJECTS = 61573;
constexpr int IDS_ONE_OBJECT_FRAME = 61574;
constexpr int IDS_PROPERTIES = 61575;
constexpr int IDS_ADD_TEXT = 61576;
constexpr int IDS_BUILDING_FRAMES = 61580;
constexpr int IDS_ASK_TO_SAVE = 61700;
constexpr int IDS_ALL_FILES_FAILED = 61701;
// Why an open or a save did not go through: a line of its own under the message, or shown
// after the file's name.
constexpr int IDS_FILE_TOO_LARGE_TO_OPEN = 61730;
constexpr int IDS_PAGES_NOT_READ = 61731;
constexpr int IDS_FILE_READ_ONLY = 61732;
constexpr int IDS_OPEN_OUT_OF_MEMORY = 61733;
constexpr int IDS_PICTURE_KIND_UNSUPPORTED = 61734;
// A banner whose pictures would take more memory than a generation may use.
constexpr int IDS_BANNER_TOO_LARGE = 61735;
// A file that was opened with only the part of it that could be read.
constexpr int IDS_FILE_PARTLY_READ = 61736;
// A picture another program put on the clipboard that Paste cannot read.
constexpr int IDS_PASTE_UNREADABLE = 61738;
// A project save whose written bytes would not open again.
constexpr int IDS_SAVE_WOULD_NOT_REOPEN = 61745;
constexpr int IDS_OPEN_REASON_UNREADABLE = 61790;
constexpr int IDS_OPEN_REASON_DAMAGED = 61791;
// Under IDS_FILE_PARTLY_READ, with the number of frames read: a picture file cut off or
// damaged after that frame, a video whose frames end early.
constexpr int IDS_OPEN_REASON_CUT_OFF = 61794;
constexpr int IDS_OPEN_REASON_VIDEO_ENDED = 61795;
// No web browser could show a page.
constexpr int IDS_NO_BROWSER = 61792;
// Print Setup without a printer of the system.
constexpr int IDS_NO_PRINTER = 61793;
// A file that an export writes beside the one the user named exists already.
constexpr int IDS_REPLACE_EXISTING_FILE = 61820;
// The start after the program was ended with unsaved changes: open what was kept?
constexpr int IDS_OPEN_RECOVERED = 61821;

// Commands.
// File
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_MRU_FILE1 = 57616;  // four entries: 57616..57619
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_FILE_OPEN_AVI = 32776;
constexpr int ID_SAVE_AS_GIF = 32793;
constexpr int ID_SAVE_AS_PSD = 32794;
constexpr int ID_SAVE_AS_AVI = 32795;
constexpr int ID_SAVE_AS_ANI = 32796;
constexpr int ID_SAVE_AS_CUR = 32797;
constexpr int ID_SAVE_AS_ICO = 32798;
constexpr int ID_SAVE_AS_SWF = 32866;
// Export Frames as GIF, JPEG, PNG, PSD, BMP, PCX, TGA, TIFF, ICO, CUR, ANI.
constexpr int ID_EXPORT_FRAMES_GIF = 32955;
constexpr int ID_EXPORT_FRAMES_JPEG = 32957;
constexpr int ID_EXPORT_FRAMES_PNG = 32959;
constexpr int ID_EXPORT_FRAMES_PSD = 32961;
constexpr int ID_EXPORT_FRAMES_BMP = 32963;
constexpr int ID_EXPORT_FRAMES_PCX = 32965;
constexpr int ID_EXPORT_FRAMES_TGA = 32968;
constexpr int ID_EXPORT_FRAMES_TIFF = 32970;
constexpr int ID_EXPORT_FRAMES_ICO = 32971;
constexpr int ID_EXPORT_FRAMES_CUR = 32973;
constexpr int ID_EXPORT_FRAMES_ANI = 32975;
constexpr int ID_PREVIEW_GIF_BROWSER = 32861;
constexpr int ID_PREVIEW_SWF_BROWSER = 32867;
constexpr int ID_EXPORT_HTML = 32871;

// Edit
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_EDIT_CLEAR = 57632;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_SELECT_ALL = 57642;
constexpr int ID_EDIT_SELECT_NONE = 32773;
constexpr int ID_EDIT_INVERT_SELECTION = 32895;
constexpr int ID_EDIT_COPY_MERGED = 32943;
constexpr int ID_PREFERENCES = 32865;

// Objects and images
constexpr int ID_OBJECT_PROPERTIES = 32945;
constexpr int ID_ADD_BANNER_TEXT = 32872;
constexpr int ID_SPLIT_SELECTION = 33026;
constexpr int ID_RESIZE_ANIMATION = 32810;
constexpr int ID_CANVAS_SIZE = 32946;
constexpr int ID_IMAGE_RGB = 32824;
constexpr int ID_IMAGE_HUE_SATURATION = 32825;
constexpr int ID_IMAGE_GAUSSIAN_BLUR = 32827;
constexpr int ID_IMAGE_SHARPEN = 32828;
constexpr int ID_IMAGE_EMBOSS = 32829;
constexpr int ID_FRAME_PROPERTIES = 32862;
// The objects list's commands.
constexpr int ID_OBJECT_NEW = 32929;
constexpr int ID_OBJECT_DUPLICATE = 32930;
constexpr int ID_OBJECT_DELETE = 32931;
constexpr int ID_OBJECT_SHOW_DETAILS = 32932;
constexpr int ID_OBJECT_TRIM = 32934;
constexpr int ID_OBJECT_COMBINE = 32941;
constexpr int ID_OBJECT_MAKE_FRAME_SINGLE = 32942;
constexpr int ID_ARRANGE_BRING_FORWARD = 32992;
constexpr int ID_ARRANGE_SEND_BACKWARD = 32993;
constexpr int ID_ARRANGE_BRING_TO_FRONT = 32994;
constexpr int ID_ARRANGE_SEND_BACKWARD_2 = 32995;  // a second button of the same command
// The other adjustments, each with its before-and-after window.
constexpr int ID_IMAGE_NEGATIVE = 32832;
constexpr int ID_IMAGE_BRIGHTNESS = 33019;
constexpr int ID_IMAGE_CONTRAST = 32822;
constexpr int ID_IMAGE_AVERAGE_BLUR = 32826;
constexpr int ID_IMAGE_SUNSPOT = 32831;
// One-click image commands.
constexpr int ID_IMAGE_GRAYSCALE = 32805;
constexpr int ID_IMAGE_MIRROR_HORIZONTALLY = 32819;
constexpr int ID_IMAGE_MIRROR_VERTICALLY = 32820;
constexpr int ID_IMAGE_SHARPEN_SOFT = 33022;
constexpr int ID_IMAGE_SHARPEN_MEDIUM = 33024;
constexpr int ID_IMAGE_SHARPEN_STRONG = 33021;
constexpr int ID_IMAGE_BLUR_SOFT = 33025;
constexpr int ID_IMAGE_BLUR = 33020;
// The adjustment window's zoom and layout.
constexpr int ID_ADJUST_ZOOM_IN = 32983;
constexpr int ID_ADJUST_ZOOM_OUT = 32984;
constexpr int ID_ADJUST_ZOOM_ACTUAL = 32985;
constexpr int ID_ADJUST_LAYOUT = 32987;
constexpr int ID_ADJUST_ZOOM_COMBO = 32988;

// Frames
constexpr int ID_FRAMES_ADD = 32896;
constexpr int ID_FRAMES_ADD_FROM_FILES = 33003;
constexpr int ID_FRAMES_ADD_FROM_AVI = 33001;
constexpr int ID_FRAMES_DUPLICATE = 32897;
constexpr int ID_FRAMES_DELETE = 32898;
constexpr int ID_FRAMES_REVERSE = 32899;
constexpr int ID_FRAMES_MOVE_FIRST = 33004;
constexpr int ID_FRAMES_MOVE_LAST = 32902;
constexpr int ID_FRAMES_MOVE_BACK = 32905;
constexpr int ID_FRAMES_MOVE_FORWARD = 32906;
constexpr int ID_FRAMES_SAME_DELAY = 32863;

// View
constexpr int ID_VIEW_OBJECTS_PANEL = 32924;
constexpr int ID_VIEW_OBJECT_PROPERTIES = 33018;
constexpr int ID_VIEW_PAINT_TOOLBAR = 32923;
constexpr int ID_VIEW_PAINT_OPTIONS = 33013;
constexpr int ID_VIEW_FRAMES_TOOLBAR = 33014;
constexpr int ID_VIEW_OBJECTS_TOOLBAR = 33016;
constexpr int ID_VIEW_FRAMES_LIST = 32926;
constexpr int ID_VIEW_ANIMATION_PAGE = 33011;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_SAMPLE_STROKE_COLOR = 32893;
constexpr int ID_SAMPLE_FILL_COLOR = 1200;

// Canvas tools, in the order of their modes; the paint toolbar's add-image button and its
// blank placeholder.
constexpr int ID_TOOL_SELECT = 32876;
constexpr int ID_TOOL_RECT_MARQUEE = 32877;
constexpr int ID_TOOL_ELLIPSE_MARQUEE = 32878;
constexpr int ID_TOOL_LASSO = 32883;
constexpr int ID_TOOL_MAGIC_WAND = 32879;
constexpr int ID_TOOL_TRANSFORM = 32952;
constexpr int ID_TOOL_TEXT = 32880;
constexpr int ID_TOOL_SYMBOL = 32979;
constexpr int ID_TOOL_PENCIL = 32881;
constexpr int ID_TOOL_ERASER = 32884;
constexpr int ID_TOOL_FLOOD_FILL = 32885;
constexpr int ID_TOOL_COLOR_PICKER = 32886;
constexpr int ID_TOOL_RECT = 32887;
constexpr int ID_TOOL_ELLIPSE = 32888;
constexpr int ID_TOOL_POLYGON = 32889;
constexpr int ID_ADD_IMAGE_OBJECTS = 32989;
constexpr int ID_ADD_IMAGE_OBJECTS_AVI = 33006;
// The object context menu's text and symbol at the menu's point.
constexpr int ID_ADD_TEXT_HERE = 11099;
constexpr int ID_ADD_SYMBOL_HERE = 11100;
constexpr int ID_PAINT_PLACEHOLDER = 32990;

// Zoom of the page on show: 2x..8x, 1/2..1/8, actual size.
constexpr int ID_ZOOM_IN_2X = 32908;
constexpr int ID_ZOOM_IN_8X = 32914;
constexpr int ID_ZOOM_OUT_2 = 32915;
constexpr int ID_ZOOM_OUT_8 = 32921;
constexpr int ID_ZOOM_ACTUAL = 32922;
// The canvas's own zoom steps.
constexpr int ID_CANVAS_ZOOM_ACTUAL = 32890;
constexpr int ID_CANVAS_ZOOM_IN = 32891;
constexpr int ID_CANVAS_ZOOM_OUT = 32892;

// Effects: the 21 transitions in the Effects page's list order, then ripple and diamond.
constexpr int ID_EFFECT_FADE = 33028;
constexpr int ID_EFFECT_MOVE_SLIDER = 33032;
constexpr int ID_EFFECT_GATE_3D = 32834;
constexpr int ID_EFFECT_SPIN_3D = 33043;
constexpr int ID_EFFECT_ROTATE_RECTANGLE = 33033;
constexpr int ID_EFFECT_RANDOM_WIPE = 32947;
constexpr int ID_EFFECT_LINES_WIPE = 32948;
constexpr int ID_EFFECT_ARCS_WIPE = 32949;
constexpr int ID_EFFECT_CIRCLES_WIPE = 32950;
constexpr int ID_EFFECT_DIAMONDS_WIPE = 32951;
constexpr int ID_EFFECT_CLOCK_WIPE = 33042;
constexpr int ID_EFFECT_STAR_WIPE = 33041;
constexpr int ID_EFFECT_IRIS_WIPE = 33040;
constexpr int ID_EFFECT_MOSAIC = 32839;
constexpr int ID_EFFECT_DIRECTION_MOSAIC = 32840;
constexpr int ID_EFFECT_SLIDE_ROLL = 32851;
constexpr int ID_EFFECT_THAWING = 32850;
constexpr int ID_EFFECT_BLINDS = 33035;
constexpr int ID_EFFECT_BARS_SLIDE = 32844;
constexpr int ID_EFFECT_NARROW_BARS = 32848;
constexpr int ID_EFFECT_ROW_SPREAD = 32852;
constexpr int ID_EFFECT_RIPPLE = 32857;
constexpr int ID_EFFECT_DIAMOND = 32854;

// Help
constexpr int ID_HELP_TOPICS = 57667;
constexpr int ID_CONTEXT_HELP = 57669;
constexpr int ID_DEFAULT_HELP = 57671;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_SUPPORT_PAGE = 32980;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;

// Status-bar indicators.
constexpr int ID_SEPARATOR = 0;
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;

}  // namespace animotra
