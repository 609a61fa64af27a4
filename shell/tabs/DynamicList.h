#pragma once
// A recycling list: a small pool of item views shows a window of a longer list. Scrolling by one
// moves a single view from one end of the pool to the other and tells only that view its new
// index. The pool is the caller's vector of views, kept in display order in place.
#include <algorithm>
#include <vector>

class IDinamicItem {
 public:
  virtual ~IDinamicItem() = default;
  // Show logical item `index`. A list shorter than the pool tells the views past its end
  // indices from its length on: they have nothing to show.
  virtual void OnSetView(int index) = 0;
};

template <class T>
class DynamicList {
 public:
  DynamicList(std::vector<T*>& list, int sizeOfFullList)
      : _list(list), _maxCount(static_cast<int>(list.size())), _sizeOfFullList(sizeOfFullList) {}

  std::vector<T*>& Items() { return _list; }
  int StartIndex() const { return _startIndex; }
  int SizeOfFullList() const { return _sizeOfFullList; }

  // A positive size replaces the list's length. The start is kept between 0 and the last start
  // that fills the pool (0 when the list is shorter than the pool).
  void Initialize(int startIndex, int newSizeOfFullList) {
    if (newSizeOfFullList > 0) _sizeOfFullList = newSizeOfFullList;
    _startIndex = std::clamp(startIndex, 0, std::max(0, _sizeOfFullList - _maxCount));
    UpdateViews();
  }
  void UpdateViews() {
    for (int i = 0; i < _maxCount; ++i) _list[static_cast<size_t>(i)]->OnSetView(_startIndex + i);
  }
  // One item back: the last view moves to the front. False at the start of the list.
  bool FromEndToStart() {
    if (_startIndex <= 0 || _list.empty()) return false;
    --_startIndex;
    T* moved = _list.back();
    _list.pop_back();
    _list.insert(_list.begin(), moved);
    moved->OnSetView(_startIndex);
    return true;
  }
  // One item forward: the first view moves to the end. False when the last item is shown.
  bool FromStartToEnd() {
    if (_startIndex + _maxCount >= _sizeOfFullList || _list.empty()) return false;
    ++_startIndex;
    T* moved = _list.front();
    _list.erase(_list.begin());
    _list.push_back(moved);
    moved->OnSetView(_startIndex + _maxCount - 1);
    return true;
  }

 private:
  std::vector<T*>& _list;
  int _maxCount;
  int _sizeOfFullList;
  int _startIndex = 0;
};
