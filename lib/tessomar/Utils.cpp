/*
 * Turns the platform's frame callback into EnterFrame events on the bus and gathers small services
 * around it: error reports, screen density, timing, debug printing, and conversions of numbers,
 * times, colours, URLs and angles. The time of the last frame, the time of the last tick and the
 * two densities are kept between calls; the densities are worked out once, on first request.
 * Printed numbers go through numberText, so they look alike in warnings and tables.
 */
#include "tessomar/Utils.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/JsonLimits.h"
#include "tessomar/EventBus.h"

namespace tessomar {

// The hook captures a bare this, so it must not fire after this object is gone.
Utils::Utils(platform::Platform& platform, EventBus& bus) : platform_(platform), bus_(bus) {
    frameHook_ = platform_.addFrameHook(platform::FramePhase::EnterFrame,
                                        [this](double ms) { onPlatformFrame(ms); });
}

void Utils::onPlatformFrame(double timeMs) {
    // The first frame has no predecessor to measure from, so it sends no event.
    if (!lastFrameMs_) {
        lastFrameMs_ = timeMs;
        return;
    }
    const double dt = (timeMs - *lastFrameMs_) / 1000.0;
    // Updated even when the event below is withheld, so a long stall is dropped and not added to
    // the next frame's dt.
    lastFrameMs_ = timeMs;
    if (dt > 0.1) {
        print("*** FPS Warning *** dt=" + numberText(dt) + " (" + numberText(std::ceil(1.0 / dt)) +
              "FPS)");
    }
    // A dt of 0.15 warns with 7 FPS and is still sent; 0.25 warns with 4 FPS and is not, so
    // listeners never get a step of 0.2 seconds or more.
    if (dt < 0.2) bus_.send(EnterFrame{timeMs / 1000.0, dt});
}

// Callers must cope with both outcomes: in the simulator control leaves by exception, elsewhere
// the message is printed and the caller carries on.
void Utils::softError(const std::string& message) const {
    if (platform_.isSimulator()) throw SoftError(message);
    print(message);
}

// --- screen -----------------------------------------------------------------

namespace {

// The digit at a 1-based position, or -1.
int digitAt(const std::string& s, std::size_t position) {
    if (position == 0 || position > s.size()) return -1;
    const char c = s[position - 1];
    return (c >= '0' && c <= '9') ? c - '0' : -1;
}

double iosDpi(const std::string& id) {
    if (id.rfind("iPho", 0) == 0) {
        // In "iPhone7,2" the model digit is the 7th character and the variant the 9th, which gives
        // 326; "iPhone7,1" gives 401.
        const int model = digitAt(id, 7);
        const int variant = digitAt(id, 9);
        if (model < 0) return 264;
        if (model <= 2) return 163;
        if (model <= 6 || (model == 7 && variant == 2)) return 326;
        return 401;
    }
    if (id.rfind("iPad", 0) == 0) {
        const int model = digitAt(id, 5);
        const int variant = digitAt(id, 7);
        if (model < 0) return 264;
        // The variant splits one model number: "iPad2,4" gives 132, "iPad2,5" gives 163.
        if (model == 1 || (model == 2 && variant >= 0 && variant <= 4)) return 132;
        if (model == 2) return 163;
        if (model == 3 || (model == 4 && variant >= 0 && variant <= 2)) return 264;
        return 326;
    }
    if (id.rfind("iPod", 0) == 0) {
        const int model = digitAt(id, 5);
        if (model < 0) return 264;
        return model <= 3 ? 163 : 326;
    }
    return 264;
}

}  // namespace

// Cached on first use, so later changes to the device data are not seen.
double Utils::getDpi() {
    if (!dpi_) {
        const auto& d = platform_.device();
        if (d.platformName == "iPhone OS")
            dpi_ = iosDpi(d.architecture);
        else
            dpi_ = d.dpi;  // Android's approximate density, or the desktop profile's
    }
    return *dpi_;
}

double Utils::getCdpi() {
    if (!cdpi_) cdpi_ = getDpi() * platform_.device().contentScaleX();
    return *cdpi_;
}

double Utils::getScreenSize() {
    const auto& d = platform_.device();
    // Diagonal in pixels over dots per inch: 640 by 960 at 326 gives about 3.5 inches. Converting
    // to double first avoids integer overflow in the squares.
    return std::sqrt(double(d.pixelWidth) * d.pixelWidth + double(d.pixelHeight) * d.pixelHeight) /
           getDpi();
}

double Utils::getTime() const {
    return platform_.millis() / 1000.0;
}

void Utils::tick(const std::string& label) {
    const double now = getTime();
    // Measures from the previous tick, whatever its label was.
    print("[Tick] " + label, now - lastTick_);
    lastTick_ = now;
}

void Utils::printMemory() const {
    long residentKb = 0;
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second field of statm counts resident pages: 1000 pages of 4096 bytes make 4000 KB. If
    // the file can't be read, the figure stays 0.
    if (statm >> pages >> resident) residentKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
    char texture[64];
    std::snprintf(texture, sizeof texture, "%.2f",
                  static_cast<double>(platform_.textureMemory()) / 1024.0 / 1024.0);
    print(" ");
    print("------ MEMORY USAGE ------");
    print(" FPS: " + numberText(platform::kFramesPerSecond));
    print(" System memory:  " + std::to_string(residentKb) + " KB");
    print(std::string(" Texture memory: ") + texture + " MB");
    print("--------------------------");
    print(" ");
}

// A table from data (a saved run) prints this much of each record and list, so
// a huge one makes a few lines, not millions.
constexpr std::size_t kMaxTableEntries = 64;

void Utils::printTable(const nlohmann::json& value, const std::string& name, int depth) const {
    // Bounds the recursion: values nested this deep print nothing, not even their name.
    if (depth >= 6) return;
    if (value.is_object()) {
        if (value.empty()) {
            print(name + " = {}");
            return;
        }
        std::size_t shown = 0;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // Reached after 64 entries have been printed; with 70 in all the line says 6 more.
            if (shown++ == kMaxTableEntries) {
                print(name + " ... (" + std::to_string(value.size() - kMaxTableEntries) + " more)");
                break;
            }
            const std::string key = platform::JsonLimits::cut(it.key(), 40);
            // A key that starts with a letter prints as name.hp, others as name["2x"].
            const bool word = !key.empty() && std::isalpha(static_cast<unsigned char>(key[0]));
            printTable(it.value(), word ? name + "." + key : name + "[\"" + key + "\"]", depth + 1);
        }
    } else if (value.is_array()) {
        if (value.empty()) {
            print(name + " = {}");
            return;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i == kMaxTableEntries) {
                print(name + " ... (" + std::to_string(value.size() - kMaxTableEntries) + " more)");
                break;
            }
            // Indices are printed from 1, so the first element shows as [1].
            printTable(value[i], name + "[" + std::to_string(i + 1) + "]", depth + 1);
        }
    } else {
        std::string text;
        if (value.is_string())
            text = platform::JsonLimits::cut(value.get_ref<const std::string&>(), 100);
        else if (value.is_number())
            text = numberText(value.get<double>());
        else if (value.is_null())
            text = "nil";
        else
            text = value.dump();
        print(name + " = " + text);
    }
}

double Utils::extractValue(const Range& range) const {
    // A single value returns without drawing a random number. For a pair of 2 and 6, a draw of
    // 0.25 gives 3.
    if (!range.isPair) return range.low;
    return range.low + platform_.random() * (range.high - range.low);
}

// --- pure helpers -------------------------------------------------------------

double Utils::cut(double value, int decimals) {
    char buf[64];
    // Rounds rather than truncates, by way of the printed text: 2.678 to two decimals gives 2.68.
    // Negative decimals count as 0.
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, decimals), value);
    return std::strtod(buf, nullptr);
}

std::string Utils::panTime(long number) {
    return number < 10 ? "0" + std::to_string(number) : std::to_string(number);
}

std::string Utils::toReadableTime(double seconds, bool withHundredths) {
    // Minutes never roll over into hours: 3725 seconds reads "62:05".
    const long minutes = static_cast<long>(std::floor(seconds / 60));
    const double rest = seconds - 60.0 * minutes;
    const long secondsPart = static_cast<long>(std::floor(rest));
    std::string text = std::to_string(minutes) + ":" + panTime(secondsPart);
    if (withHundredths) {
        // Rounded up, but an exact hundredth must not gain one from the
        // subtraction's rounding error (1.07 stays .07).
        long hundredths = static_cast<long>(std::ceil((rest - secondsPart) * 100 - 1e-6));
        // A remainder of 0.995 rounds up to 100; holding it at 99 avoids a third digit and leaves
        // the seconds as they are.
        hundredths = std::clamp(hundredths, 0L, 99L);
        text += "." + panTime(hundredths);
    }
    return text;
}

std::string Utils::numberText(double value) {
    std::string text;
    appendNumber(text, value);
    return text;
}

void Utils::appendNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += value > 0 ? "inf" : "-inf";
    } else {
        char buf[64];
        // Fourteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, and 3.0 as 3.
        const int n = std::snprintf(buf, sizeof buf, "%.14g", value);
        // snprintf returns the length it wanted, or a negative value on error, so the clamp keeps
        // the append inside the buffer.
        out.append(buf,
                   static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
    }
}

Colour Utils::interpolateLinearColor(const Colour& from, const Colour& to, double delta) {
    return Colour{interpolateLinear(from.r, to.r, delta), interpolateLinear(from.g, to.g, delta),
                  interpolateLinear(from.b, to.b, delta),
                  interpolateLinear(from.alpha(), to.alpha(), delta)};
}

std::string Utils::encodeUrl(std::string_view text) {
    std::string crlf;
    for (char c : text) {
        // Line feeds become CR LF before encoding, so "a b" followed by a line feed gives
        // "a+b%0D%0A".
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so bytes above 127 give table indices from 0 to 15 below; a two-byte UTF-8 letter
    // becomes two escapes.
    for (unsigned char c : crlf) {
        if (std::isalnum(c) && c < 128) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The result lies from 0 up to but not including 360: -90 gives 270.
double Utils::bindAngle(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0.
    if (a >= 360.0) a -= 360.0;
    return a == 0 ? 0 : a;  // no -0
}

double Utils::getAngleDifference(double a, double b) {
    const double d = bindAngle(a - b);
    // Takes the shorter way round, from 0 to 180: for 350 and 10, d is 340 and the result 20.
    return std::min(d, 360 - d);
}

int Utils::getAngularDirection(double a, double b) {
    a = bindAngle(a);
    b = bindAngle(b);
    // More than half a turn apart, the smaller angle is lifted by 360 so the comparison follows
    // the shorter way: 350 and 10 become 350 and 370, giving -1. Equal angles also give -1.
    if (std::abs(a - b) > 180) {
        if (a < b)
            a += 360;
        else
            b += 360;
    }
    return b < a ? 1 : -1;
}

}  // namespace tessomar
