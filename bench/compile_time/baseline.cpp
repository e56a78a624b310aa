// What a user's translation unit includes anyway: the yardstick.
#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

int main() {
  std::vector<int> v{3, 1, 2};
  std::sort(v.begin(), v.end());
  std::map<std::string, int> m{{"a", v.front()}};
  std::cout << m.size() << '\n';
}
