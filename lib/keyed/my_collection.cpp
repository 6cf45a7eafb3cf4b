/*
 * Builds a keyed index over a 1-D or 2-D source, where keys that differ only by case are the same
 * key. Source normalises the input and gives the key and value text of each vector position or
 * table row. Each build walks the positions in order and, for each new key, adds the key to a
 * Collection with the key's position as its item, while a map from the upper-cased key to an entry
 * number decides between a new key and a repeat. newColl_仅集合 keeps its entries in vectors capped
 * at kMaxRecordedKeys, newColl keeps them in Lists, and the two also differ in how a repeated key
 * is treated. Both return a 0..8 array whose slots 7 and 8 stay Empty and store it in the shared
 * clt(), which Exists falls back to when no object is given.
 */
#include "lib/keyed/my_collection.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "lib/array/my_array.h"
#include "lib/files/my_class_files.h"
#include "lib/keyed/keyed_values.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/list.h"
#include "runtime/operators.h"
#include "runtime/resume.h"

namespace qm {

using vb::Array;
using vb::Bound;
using vb::String;
using vb::Variant;

namespace {

// At most this many distinct keys are recorded in the key, item and position vectors.
constexpr size_t kMaxRecordedKeys = 3000001;

// This text and the next are stored as the fourth element of the info array in slot 0. Each build
// passes one of the two.
const String kDescriptionVectors =
    u"返子数组_信息0(源数组维数、源数组上标、不重复key项数)_集合对象1(value为key在源数组的index)_\n"
    u"        keys数组2items数组3index数组4_key源一维5value源一维6";
const String kDescriptionLists =
    u"返子数组_信息0(源数组维数、源数组上标、不重复key项数)_集合对象1(value为首key在源数组的index)_\n"
    u"        keys列表2items列表3index列表4_key源一维5value源一维6_list列表下标为1其他一维及集合下标为0";

// Any failure, such as a value that is not an array, an index out of range or a value with no
// text, gives an empty text instead of an error.
String textAt(const Variant& arr, int32_t i) {
    return vb::valueOr([&] { return vb::TextOf(arrayIn(arr).get(i)); }, String());
}

String textAt(const Variant& arr, int32_t r, int32_t c) {
    return vb::valueOr([&] { return vb::TextOf(arrayIn(arr).get(r, c)); }, String());
}

// The source of a build, normalised, with the texts of its positions.
class Source {
public:
    // For a table, num_key is either one column or an array of columns. A failure while reading it
    // keeps only the columns read so far, and a bad num_value falls back to column 0. For a
    // vector, data_range2 supplies the values when it is not Missing. upper_ is -1 when the
    // normalised data is not an array.
    Source(const Variant& data_range, const Variant& data_range2, const Variant& num_key,
           const Variant& num_value, const String& separator)
        : separator_(separator) {
        data_ = myArray().get_arr_传入数据数组化(data_range, 1, 1, String());
        dims_ = myArray().arr_is_1维or2维(data_);
        upper_ = vb::valueOr([&] { return arrayIn(data_).ubound(1); }, int32_t(-1));
        if (isTable()) {
            vb::resume([&] {
                if (num_key.isArray()) {
                    const Array& a = num_key.array();
                    for (size_t k = 0; k < a.size(); ++k) keyColumns_.push_back(vb::CLng(a.getLinear(k)));
                    keyList_ = true;
                } else {
                    keyColumns_.push_back(vb::CLng(num_key));
                }
            });
            valueColumn_ = vb::valueOr([&] { return vb::CLng(num_value); }, int32_t(0));
        } else if (!myClassFiles().is_Missing(data_range2)) {
            values_ = myArray().get_arr_传入数据数组化(data_range2, 1, 1, String());
            hasValues_ = true;
        }
    }

    bool isTable() const { return dims_ == 2; }
    int16_t dims() const { return dims_; }
    int32_t upper() const { return upper_; }

    // Key and value text of vector position p, or of table row p.
    String key(int32_t p) const {
        if (!isTable()) return textAt(data_, p);
        if (!keyList_) return keyColumns_.empty() ? String() : textAt(data_, p, keyColumns_[0]);
        String k;
        // Every column's text is preceded by the separator, so columns 1 and 3 with "|" and texts
        // "a" and "b" give the key "|a|b".
        for (int32_t c : keyColumns_) k += separator_ + textAt(data_, p, c);
        return k;
    }
    // Without a value list, the value of a vector position is the position itself.
    String value(int32_t p) const {
        if (isTable()) return textAt(data_, p, valueColumn_);
        // Here the value is the position itself as text, so position 4 has the value "4".
        return hasValues_ ? textAt(values_, p) : vb::CStr(Variant(p));
    }

private:
    String separator_;
    Variant data_;
    Variant values_;
    bool hasValues_ = false;
    int16_t dims_ = 0;
    int32_t upper_ = -1;
    std::vector<int32_t> keyColumns_;
    bool keyList_ = false;
    int32_t valueColumn_ = 0;
};

// An upper of -1 gives an array bounded {0, -1}, which holds no elements.
Array positionsArray(int32_t upper) { return Array(vb::vbVariant, {Bound{0, upper}}); }

// Slot 0 holds the dims, the source's upper bound, the distinct value and the description, and
// slots 1 to 6 hold the remaining arguments in order.
Variant buildResult(int16_t dims, int32_t upper, Variant distinct, const String& description,
                    Variant collection, Variant keys, Variant items, Variant positions,
                    Variant keyTexts, Variant valueTexts) {
    Array info = Array::vector({Variant(dims), Variant(upper), std::move(distinct), Variant(description)});
    Array result(vb::vbVariant, {Bound{0, 8}});
    result.at(0) = Variant(std::move(info));
    result.at(1) = std::move(collection);
    result.at(2) = std::move(keys);
    result.at(3) = std::move(items);
    result.at(4) = std::move(positions);
    result.at(5) = std::move(keyTexts);
    result.at(6) = std::move(valueTexts);
    return Variant(std::move(result));
}

void replaceTabWord(String& separator) {
    if (separator == u"tab") separator = u"\t";
}

}  // namespace

// The rvalue overload lets a temporary separator be passed, and the lvalue overload may replace
// "tab" in it.
Variant MyCollection::newColl_仅集合(const Variant& data_range, const Variant& data_range2,
                                     const Variant& num_key, const Variant& num_value, int16_t No,
                                     String&& 分隔符) {
    return newColl_仅集合(data_range, data_range2, num_key, num_value, No, 分隔符);
}

// No picks the pass: 1 walks forward, 2 walks backward so that the last occurrence of a key is the
// one kept, 3 walks forward and joins the items and positions of repeats, and 4 builds only the
// collection. Any other value visits nothing and returns empty vectors with a lastKey of -1.
Variant MyCollection::newColl_仅集合(const Variant& data_range, const Variant& data_range2,
                                     const Variant& num_key, const Variant& num_value, int16_t No,
                                     String& 分隔符) {
    replaceTabWord(分隔符);
    const Source src(data_range, data_range2, num_key, num_value, 分隔符);
    const int32_t U = src.upper();
    auto collection = vb::Collection::create();
    // The reservation of 3,000,001 keys is a bound, not an allocation: the vectors grow
    // with what is recorded and are cut to it at the end.
    std::vector<Variant> keys, items, positions;
    std::unordered_map<String, size_t> entryOf;  // folded key -> its entry
    Array keyTexts = positionsArray(U), valueTexts = positionsArray(U);
    const bool record = No != 4;

    auto visit = [&](int32_t p) {
        const String k = src.key(p);
        const String v = src.value(p);
        if (record) {
            keyTexts.at(p) = Variant(k);
            valueTexts.at(p) = src.isTable() ? Variant(v) : Variant(p);
        }
        const String folded = vb::upperCased(k);
        auto found = entryOf.find(folded);
        if (found == entryOf.end()) {
            collection->add(Variant(p), Variant(k));
            // A key past the cap still gets an entry number, equal to keys.size() at that moment.
            // The check before joining below skips such keys, since no vector element exists for
            // them.
            entryOf.emplace(folded, keys.size());
            if (record && keys.size() < kMaxRecordedKeys) {
                keys.emplace_back(k);
                items.emplace_back(v);
                positions.emplace_back(p);
            }
        } else if (No == 3 && found->second < keys.size()) {
            const size_t e = found->second;
            items[e] = Variant(vb::TextOf(items[e]) + 分隔符 + v);
            positions[e] = Variant(vb::TextOf(positions[e]) + u"," + vb::CStr(Variant(p)));
        }
    };

    if (No >= 1 && No <= 4) {
        // For a table, row 0 is not visited, so keyTexts and valueTexts keep Empty at index 0.
        const int32_t first = src.isTable() ? 1 : 0;
        if (No == 2) {
            // Each position runs under its own vb::resume, so an error at one position ends only
            // that position's visit.
            for (int32_t p = U; p >= first; --p) vb::resume([&] { visit(p); });
        } else {
            for (int32_t p = first; p <= U; ++p) vb::resume([&] { visit(p); });
        }
    }

    // This is the last index of the vectors, or -1 when none was recorded. newColl stores the
    // count in this place instead.
    const int32_t lastKey = int32_t(keys.size()) - 1;
    Variant result = buildResult(src.dims(), U, Variant(lastKey), kDescriptionVectors,
                                 Variant(collection), Variant(Array::vector(std::move(keys))),
                                 Variant(Array::vector(std::move(items))),
                                 Variant(Array::vector(std::move(positions))), Variant(keyTexts),
                                 Variant(valueTexts));
    clt() = result;
    return result;
}

Variant MyCollection::newColl(const Variant& data_range, const Variant& data_range2,
                              const Variant& num_key, const Variant& num_value,
                              int16_t 留首项1留尾项2留全部3, String&& 分隔符) {
    return newColl(data_range, data_range2, num_key, num_value, 留首项1留尾项2留全部3, 分隔符);
}

Variant MyCollection::newColl(const Variant& data_range, const Variant& data_range2,
                              const Variant& num_key, const Variant& num_value,
                              int16_t 留首项1留尾项2留全部3, String& 分隔符) {
    const int16_t mode = 留首项1留尾项2留全部3;
    replaceTabWord(分隔符);
    const Source src(data_range, data_range2, num_key, num_value, 分隔符);
    const int32_t U = src.upper();
    auto collection = vb::Collection::create();
    auto keys = vb::List::create();
    auto items = vb::List::create();
    auto positions = vb::List::create();
    std::unordered_map<String, int32_t> entryOf;  // folded key -> its 1-based list entry
    Array keyTexts = positionsArray(U), valueTexts = positionsArray(U);

    const int32_t first = src.isTable() ? 1 : 0;
    for (int32_t r = first; r <= U; ++r) {
        vb::resume([&] {
            // Table row r is recorded at index r - 1, so keyTexts and valueTexts start at index 0
            // and the collection's items are the shifted row numbers.
            const int32_t p = src.isTable() ? r - 1 : r;
            const String k = src.key(r);
            const String v = src.value(r);
            keyTexts.at(p) = Variant(k);
            valueTexts.at(p) = src.isTable() ? Variant(v) : Variant(p);
            // Out-of-range modes still fill keyTexts and valueTexts but build no keyed entries.
            if (mode < 1 || mode > 3) return;
            const String folded = vb::upperCased(k);
            auto found = entryOf.find(folded);
            if (found == entryOf.end()) {
                collection->add(Variant(p), Variant(k));
                keys->add(Variant(k));
                items->add(Variant(v));
                positions->add(Variant(p));
                // After the add, the List's count is the 1-based number of the new entry.
                entryOf.emplace(folded, keys->count());
            } else if (mode == 2) {
                items->set(found->second, Variant(v));
                positions->set(found->second, Variant(p));
            } else if (mode == 3) {
                const int32_t e = found->second;
                items->set(e, Variant(vb::TextOf(items->item(e)) + 分隔符 + v));
                positions->set(e, Variant(vb::TextOf(positions->item(e)) + u"," + vb::CStr(Variant(p))));
            }
        });
    }

    Variant result = buildResult(src.dims(), U, Variant(keys->count()), kDescriptionLists,
                                 Variant(collection), Variant(keys), Variant(items), Variant(positions),
                                 Variant(keyTexts), Variant(valueTexts));
    clt() = result;
    return result;
}

// Any error on the way, such as no object, no such key or an item that CStr cannot turn into text,
// gives false. When obj is Missing, slot 1 of the shared clt() is searched.
bool MyCollection::Exists(const Variant& obj, const String& Key) {
    return vb::valueOr(
        [&] {
            Variant target = obj;
            if (myClassFiles().is_Missing(obj)) target = arrayIn(clt()).get(1);
            // A runtime Collection is searched directly, and any other object is asked through its
            // late-bound Item.
            if (auto* c = dynamic_cast<vb::Collection*>(target.objectPtr())) {
                const Variant* item = c->find(Key);
                if (!item) return false;
                (void)vb::CStr(*item);
                return true;
            }
            (void)vb::CStr(vb::callByName(target, u"Item", vb::CallKind::Get, {Variant(Key)}));
            return true;
        },
        false);
}

// A function-local static, so it is created on the first call and shared by every caller after
// that.
MyCollection& myCollection() {
    static MyCollection instance;
    return instance;
}

// Holds the result of the latest newColl or newColl_仅集合 call, and starts out Empty.
Variant& clt() {
    static Variant value;
    return value;
}

}  // namespace qm
