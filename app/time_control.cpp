#include "app/time_control.h"

namespace velmarik {

double MoveAllowanceFor(int timeControl, double timeSetting, int plyCount, double usedSeconds) {
    switch (timeControl) {
        case 0: {
            const int m = plyCount / 2;
            int n = (m + 20) / 20 * 20;
            if (n < 40) n = 40;
            return (0.95 * timeSetting * n - usedSeconds) / (n - m);
        }
        case 1:
            return (timeSetting * 60.0 - usedSeconds) / 60.0;
        default:
            return kUnlimitedAllowance;
    }
}

}  // namespace velmarik
