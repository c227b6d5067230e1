import { reviewStrip } from '@/shared/official/texts';
import type { ReviewPanelOut } from '@/shared/official/types';
import { Button } from '@/shared/ui/button';
import { Note } from '@/shared/ui/note';

/** Whether the period may be closed, and the way to the review list when there is anything to look at. */
export function ReviewStrip({ review, onReview }: { review: ReviewPanelOut; onReview: () => void }) {
  const strip = reviewStrip(review);
  return (
    <div className="official-review">
      <Note tone={strip.tone} label="Разбор периода">
        <div className="official-review__body">
          <span>
            {strip.lines.map((line) => (
              <span key={line} className="official-review__line">
                {line}{' '}
              </span>
            ))}
          </span>
          {strip.review && (
            <Button compact onClick={onReview}>
              Разобрать
            </Button>
          )}
        </div>
      </Note>
    </div>
  );
}
