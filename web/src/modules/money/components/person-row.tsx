import { ListRow } from '@/layout/panes/list-row';
import type { PersonOut } from '@/shared/accountable/types';

import { personRowLines } from '../model/desk';

interface PersonRowProps {
  person: PersonOut;
  to: string;
  selected: boolean;
}

/**
 * One person on the desk: name and balance; the level and how long money has hung; the threshold marks; and,
 * only when they say something, the breakdown of the balance and the money in transit. Red belongs to the
 * threshold: a negative balance (the company owes the person) is not coloured.
 */
export function PersonRow({ person, to, selected }: PersonRowProps) {
  const lines = personRowLines(person);
  const extra =
    lines.breakdown === null && lines.transit === null ? undefined : (
      <>
        {lines.breakdown !== null && <span className="list-row__subtitle">{lines.breakdown}</span>}
        {lines.transit !== null && <span className="list-row__subtitle">{lines.transit}</span>}
      </>
    );
  return (
    <ListRow
      to={to}
      selected={selected}
      title={
        <span className="person-row__first">
          <span className="person-row__name">{lines.name}</span>
          <span className={`person-row__balance${lines.balanceRed ? ' person-row__balance--over' : ''}`}>
            {lines.balance}
          </span>
        </span>
      }
      subtitle={lines.second}
      {...(lines.flags.length === 0
        ? {}
        : {
            badge: (
              <span className="person-row__flags">
                {lines.flags.map((flag) => (
                  <span key={flag.text} className={`person-row__flag person-row__flag--${flag.tone}`}>
                    {flag.text}
                  </span>
                ))}
              </span>
            ),
          })}
      {...(extra === undefined ? {} : { extra })}
    />
  );
}
